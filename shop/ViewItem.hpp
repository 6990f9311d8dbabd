#pragma once
// Turns the object it sits on: under a dragging finger, or slowly by itself when not touched.
#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"

namespace mm {

class ViewItem : public Behaviour {
 public:
  float sensitivity = 0.0f;       // degrees per pixel of drag, and per frame of idle turning
  bool counterclockwise = false;  // idle turning the other way

  void start() override;
  void update() override;
  static void describe(TypeBuilder<ViewItem>& t);

 private:
  glm::vec3 mouseReference{0.0f};  // pointer position at the previous frame of a drag (pixels)
  glm::vec3 mouseOffset{0.0f};
  glm::vec3 rotation{0.0f};  // Euler degrees applied during a drag; only z is ever set
};

}  // namespace mm
