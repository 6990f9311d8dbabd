#pragma once
// Shader programs for the GL backend (internal to engine/platform). Sources are GLSL ES 3.00;
// on a desktop core context the version line becomes "#version 330 core".
#include <filesystem>
#include <string>

#include <GLES3/gl3.h>

namespace mm::gl {

// Attribute slots shared by the mesh buffers and the instance buffer.
enum Attribute : GLuint {
  kPosition = 0,
  kNormal = 1,
  kUv = 2,
  kModel = 3,  // mat4: slots 3..6
  kColour = 7,
  kEmission = 8,
};

// Compiles and links; 0 with the compiler's log in `error` when it fails. With a cache folder,
// and where the driver hands out program binaries, the linked program is kept there (one file
// per sources and driver version) and the next start loads it instead of compiling; a file
// the driver refuses is compiled over. `from_cache` (optional) tells which way it went.
GLuint build_program(const char* vertex, const char* fragment, bool desktop, std::string* error,
                     const std::filesystem::path& cache_dir = {}, bool* from_cache = nullptr);

// Particles: instanced camera-facing squares, a soft round spot each (internal slots below).
enum ParticleAttribute : GLuint {
  kCorner = 0,          // vec2 in [-0.5, 0.5]
  kParticleCentre = 1,  // vec3 world position, metres
  kParticleSize = 2,    // float, metres across
  kParticleColour = 3,  // vec4 RGBA
};
const char* particle_vertex_source();
const char* particle_fragment_source();

// The lit, fogged, textured, instanced surface shader.
const char* lit_vertex_source();
const char* lit_fragment_source();

}  // namespace mm::gl
