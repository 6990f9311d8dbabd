#include "engine/platform/gl_program.hpp"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <system_error>
#include <vector>

#include <fmt/format.h>

namespace mm::gl {

namespace {

std::string with_version(const char* body, bool desktop) {
  return std::string(desktop ? "#version 330 core\n" : "#version 300 es\n") + body;
}

GLuint compile(GLenum kind, const std::string& source, std::string* error) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  if (error) *error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
  glDeleteShader(shader);
  return 0;
}

std::string gl_string(GLenum name) {
  const auto* s = reinterpret_cast<const char*>(glGetString(name));
  return s ? s : "";
}

// The cache file of a program: named by a hash of both sources and of the driver that built
// it, so a changed shader or an updated driver never loads an old binary.
std::filesystem::path cache_file(const std::filesystem::path& dir, const std::string& vs, const std::string& fs) {
  const std::size_t h = std::hash<std::string>{}(vs + '\0' + fs + '\0' + gl_string(GL_VENDOR) + '\0' +
                                                 gl_string(GL_RENDERER) + '\0' + gl_string(GL_VERSION));
  return dir / fmt::format("program-{:016x}.bin", static_cast<std::uint64_t>(h));
}

bool binaries_supported() {
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  return formats > 0;
}

// File layout: the binary format (4 bytes, native order), then the binary.
GLuint load_cached(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return 0;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() <= sizeof(GLenum)) return 0;
  GLenum format = 0;
  std::memcpy(&format, bytes.data(), sizeof format);
  GLuint program = glCreateProgram();
  glProgramBinary(program, format, bytes.data() + sizeof format, static_cast<GLsizei>(bytes.size() - sizeof format));
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  glDeleteProgram(program);
  while (glGetError() != GL_NO_ERROR) {}  // a refused binary is no error of the frame's
  return 0;
}

// Best effort: a folder that cannot be written only means the next start compiles again.
void store_cached(GLuint program, const std::filesystem::path& file) {
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  std::vector<char> bytes(sizeof(GLenum) + static_cast<std::size_t>(length));
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(program, length, &written, &format, bytes.data() + sizeof format);
  if (written <= 0) return;
  std::memcpy(bytes.data(), &format, sizeof format);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path temp = file.string() + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out.write(bytes.data(), static_cast<std::streamsize>(sizeof format + static_cast<std::size_t>(written)));
    if (!out) return;
  }
  std::filesystem::rename(temp, file, ec);  // whole files only: a crash mid-write leaves a .part
}

}  // namespace

GLuint build_program(const char* vertex, const char* fragment, bool desktop, std::string* error,
                     const std::filesystem::path& cache_dir, bool* from_cache) {
  if (from_cache) *from_cache = false;
  const bool cached = !cache_dir.empty() && binaries_supported();
  std::filesystem::path file;
  if (cached) {
    file = cache_file(cache_dir, with_version(vertex, desktop), with_version(fragment, desktop));
    if (GLuint program = load_cached(file)) {
      if (from_cache) *from_cache = true;
      return program;
    }
  }
  GLuint vs = compile(GL_VERTEX_SHADER, with_version(vertex, desktop), error);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, with_version(fragment, desktop), error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  if (cached) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) {
    if (cached) store_cached(program, file);
    return program;
  }
  char log[1024] = {};
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  if (error) *error = std::string("shader link: ") + log;
  glDeleteProgram(program);
  return 0;
}

// Normals: for model = R * S the normal matrix is R * S^-1 = model * S^-2, so dividing by
// the squared column lengths avoids an inverse per vertex.
const char* lit_vertex_source() {
  return R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 a_model;
layout(location = 7) in vec4 a_colour;
layout(location = 8) in vec3 a_emission;
uniform mat4 u_view_projection;
uniform float u_fog_density;  // per metre
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_colour;
out vec3 v_emission;
out float v_fog;  // fog density x depth along the view: linear, so exact between vertices
void main() {
  vec4 world = a_model * vec4(a_position, 1.0);
  mat3 m = mat3(a_model);
  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  v_normal = m * (a_normal / max(s2, vec3(1e-8)));
  v_uv = a_uv;
  v_colour = a_colour;
  v_emission = a_emission;
  gl_Position = u_view_projection * world;
  v_fog = u_fog_density * gl_Position.w;  // w: the depth in front of a perspective camera
}
)";
}

// Fog: exp(-density x depth), the depth along the view rather than the straight distance
// (the same straight ahead, a little less toward the corners), so it comes from the vertex
// shader as a linear value and needs no distance per pixel; the curve is 1 / (1 + x + x^2/2 +
// x^3/6), within 0.03 of exp(-x) everywhere, a few multiplies where exp() costs a software
// renderer a polynomial per pixel. highp: x grows past what 16 bits hold far away.
const char* lit_fragment_source() {
  return R"(
precision mediump float;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_colour;
in vec3 v_emission;
in highp float v_fog;
uniform sampler2D u_texture;
uniform vec3 u_light_direction;  // where the light travels, unit length
uniform vec3 u_light_colour;     // colour x intensity
uniform vec3 u_ambient;
uniform vec3 u_fog_colour;
out vec4 o_colour;
void main() {
  vec4 albedo = texture(u_texture, v_uv) * v_colour;
  vec3 n = normalize(v_normal);
  float diffuse = max(dot(n, -u_light_direction), 0.0);
  vec3 lit = albedo.rgb * (u_ambient + u_light_colour * diffuse) + v_emission;
  highp float x = max(v_fog, 0.0);
  float fog = 1.0 / (1.0 + x * (1.0 + x * (0.5 + x * (1.0 / 6.0))));
  o_colour = vec4(mix(u_fog_colour, lit, fog), albedo.a);
}
)";
}

// The square spans the camera's right and up axes, so it always faces the viewer.
const char* particle_vertex_source() {
  return R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec3 a_centre;
layout(location = 2) in float a_size;
layout(location = 3) in vec4 a_colour;
uniform mat4 u_view_projection;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_corner;
out vec4 v_colour;
void main() {
  vec3 world = a_centre + (u_right * a_corner.x + u_up * a_corner.y) * a_size;
  v_corner = a_corner;
  v_colour = a_colour;
  gl_Position = u_view_projection * vec4(world, 1.0);
}
)";
}

const char* particle_fragment_source() {
  return R"(
precision mediump float;
in vec2 v_corner;
in vec4 v_colour;
out vec4 o_colour;
void main() {
  float spot = 1.0 - smoothstep(0.3, 0.5, length(v_corner));
  if (spot <= 0.0) discard;
  o_colour = vec4(v_colour.rgb, v_colour.a * spot);
}
)";
}

}  // namespace mm::gl
