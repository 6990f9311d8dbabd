#pragma once
// The OpenGL ES 3.0 render backend: draws each frame the RenderSystem gathers. Meshes and
// textures are uploaded once per definition and kept; renderers sharing a mesh and a texture
// draw in one instanced call, opaque ones first, then each emitter's particles in one
// instanced call, then the translucent surfaces (colour alpha below 1) blended in the order
// they became live. Cameras with a texture target render first, each into a framebuffer of
// its own, kept by name (target_texture) for the UI to show. Needs a current GL context.
#include <cstddef>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/render_system.hpp"

namespace mm {

// Where a camera stands and looks.
struct ViewPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // camera to world
  float field_of_view = 60.0f;                 // degrees, vertical
};
ViewPose view_pose(const CameraView& view);
glm::mat4 view_matrix(const ViewPose& pose);
// t in [0, 1] along an ease-in-out curve: 0 gives `from`, 1 gives `to`.
ViewPose blend_poses(const ViewPose& from, const ViewPose& to, float t);

// Follows the current camera; when another camera takes over with a blend time, moves from
// the pose shown last to the new camera's over that many seconds.
class CameraBlend {
 public:
  ViewPose update(const CameraView& view, double seconds);
  bool blending() const { return duration_ > 0.0 && elapsed_ < duration_; }

 private:
  const Camera* camera_ = nullptr;
  ViewPose shown_;
  ViewPose from_;
  double elapsed_ = 0.0;
  double duration_ = 0.0;
};

class GlRenderBackend : public RenderBackend {
 public:
  // Throws std::runtime_error with the compiler's log when the shaders do not build.
  explicit GlRenderBackend(bool desktop_gl);
  ~GlRenderBackend() override;

  void set_viewport(glm::ivec2 pixels);
  float screen_aspect() const override;
  void draw(const FrameView& frame) override;
  std::size_t release_caches() override;

  int draw_calls() const;  // last frame
  int objects() const;     // last frame, summed over its views
  std::size_t cached_meshes() const;
  std::size_t cached_textures() const;
  // The GL texture a camera with this target renders into; 0 when none has yet.
  unsigned target_texture(const std::string& name) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace mm
