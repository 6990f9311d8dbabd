#pragma once
// The GL backend's particle pass and its texture render targets (internal to engine/platform).
#include <filesystem>
#include <string>
#include <unordered_map>

#include <GLES3/gl3.h>
#include <glm/glm.hpp>

#include "engine/render/render_system.hpp"

namespace mm::gl {

// Draws each emitter's particles in one instanced call, blended additively or by alpha as
// the emitter asks, depth-tested against what is drawn already and writing no depth.
class ParticlePass {
 public:
  // Throws std::runtime_error when the shaders fail; shader_cache as build_program's.
  explicit ParticlePass(bool desktop, const std::filesystem::path& shader_cache = {});
  ~ParticlePass();
  ParticlePass(const ParticlePass&) = delete;
  ParticlePass& operator=(const ParticlePass&) = delete;

  // `right` and `up`: the camera's axes in world space. Returns the draw calls made.
  int draw(const FrameView& frame, const glm::mat4& view_projection, glm::vec3 right, glm::vec3 up);

 private:
  GLuint program_ = 0, vao_ = 0, corners_ = 0, instances_ = 0;
  GLint u_view_projection_ = -1, u_right_ = -1, u_up_ = -1;
};

// Framebuffers with a colour texture and a depth buffer, by name; remade when the size changes.
class RenderTargets {
 public:
  RenderTargets() = default;
  ~RenderTargets();
  RenderTargets(const RenderTargets&) = delete;
  RenderTargets& operator=(const RenderTargets&) = delete;

  // Binds the framebuffer called `name` at `size` pixels.
  void bind(const std::string& name, glm::ivec2 size);
  // The colour texture of `name`; 0 when no view has rendered into it.
  GLuint texture(const std::string& name) const;
  std::size_t size() const { return targets_.size(); }

 private:
  struct Target {
    GLuint fbo = 0, colour = 0, depth = 0;
    glm::ivec2 size{0};
  };
  static void release(Target& t);
  std::unordered_map<std::string, Target> targets_;
};

}  // namespace mm::gl
