#pragma once
// Light: the scene's sun (directional, along its object's forward axis), with the ambient
// light and the fog. The light that became live last is the one used.
//
//   { "type": "Light", "intensity": 1.0, "ambient": [0.35, 0.38, 0.45], "fog_density": 0.002 }
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace mm {

class Scene;
template <class T>
class TypeBuilder;

class Light : public Component {
 public:
  ~Light() override;

  glm::vec3 colour{1.0f, 0.96f, 0.9f};     // RGB of the sun
  float intensity = 1.0f;                  // multiplies colour
  glm::vec3 ambient{0.35f, 0.38f, 0.45f};  // RGB light with no direction
  glm::vec3 fog_colour{0.7f, 0.75f, 0.8f};
  float fog_density = 0.0f;  // per metre: exponential fog, 0 for none

  glm::vec3 direction() const;  // where the light travels: the object's forward axis
  static Light* current(const Scene& scene);

  void created() override;
  void on_enable() override;
  void on_disable() override;

  static void describe(TypeBuilder<Light>& t);

 private:
  std::uint64_t live_since_ = 0;
};

}  // namespace mm
