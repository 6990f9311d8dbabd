#pragma once
// Camera: a view of the scene. The camera that renders to the screen is the live one
// (enabled, object active) with the highest depth and no target; between equal depths, the
// one that became live last. A camera with a target renders into the texture of that name
// instead (every live one, each frame, before the screen), which a UI Image shows by naming
// it as its picture.
//
//   { "type": "Camera", "field_of_view": 60, "near": 0.3, "far": 1000, "depth": 0 }
//   { "type": "Camera", "target": "MiniMap", "target_size": [256, 256], "orthographic_size": 40 }
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace mm {

class Scene;
template <class T>
class TypeBuilder;

class Camera : public Component {
 public:
  ~Camera() override;

  float field_of_view = 60.0f;                        // degrees, vertical; 1..179
  float near = 0.3f;                                  // metres, above 0
  float far = 1000.0f;                                // metres, beyond near
  float depth = 0.0f;                                 // priority: the highest live camera renders
  glm::vec4 clear_colour{0.45f, 0.62f, 0.80f, 1.0f};  // RGBA behind everything
  float blend_time = 0.0f;                            // seconds to blend into this camera when it takes over (0: cut)
  float orthographic_size = 0.0f;                     // metres, half the view's height; 0: a perspective view
  std::string target;                                 // texture name to render into; "": the screen
  glm::vec2 target_size{256.0f, 256.0f};              // pixels of the target texture, 1..4096 each way

  // The camera that renders `scene` now; null when none is live.
  static Camera* current(const Scene& scene);
  // The live cameras of `scene` that render into textures, in the order they became live.
  static std::vector<const Camera*> target_cameras(const Scene& scene);

  glm::mat4 view_matrix() const;             // world to view space: the object's forward (+Z) becomes -Z, as GL expects
  glm::mat4 projection(float aspect) const;  // aspect = width / height
  std::uint64_t live_since() const { return live_since_; }  // ordering stamp

  void created() override;  // checks the values
  void on_enable() override;
  void on_disable() override;

  static void describe(TypeBuilder<Camera>& t);

 private:
  std::uint64_t live_since_ = 0;
};

}  // namespace mm
