/*
 * Turns its object a little each frame by composing quaternions, and publishes itself through the
 * shared Instance at start.
 */
#include "menus/ObjectRotation.hpp"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"

namespace mm {

void ObjectRotation::start() { Instance = this; }

void ObjectRotation::update() {
  // Speed 90 and a frame of 0.02 s give 1.8 degrees, about 0.031 radians.
  const float a = glm::radians(speed * engine().time().deltaf());
  glm::quat r = object().local_rotation();
  // Each turn is about the object's own axis as the previous turn left it.
  if (x) r = r * glm::angleAxis(a, glm::vec3(1, 0, 0));
  if (y) r = r * glm::angleAxis(a, glm::vec3(0, 1, 0));
  if (z) r = r * glm::angleAxis(a, glm::vec3(0, 0, 1));
  // Normalizing keeps rounding errors from building up over many frames of multiplication.
  object().set_local_rotation(glm::normalize(r));
}

void ObjectRotation::describe(TypeBuilder<ObjectRotation>& t) {
  using O = ObjectRotation;
  t.field("speed", &O::speed)
      .field("x", &O::x)
      .field("y", &O::y)
      .field("z", &O::z)
      .static_field("Instance", &O::Instance);
}

}  // namespace mm
