#include "objectives/SimpleMove.hpp"

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/simple_animation.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/input/input_system.hpp"

namespace mm {

namespace {
constexpr float kWalkSpeed = 1.0f;   // m/s along the object's own forward axis
constexpr float kTurnSpeed = 50.0f;  // deg/s about the object's own up axis
}  // namespace

SimpleAnimation* SimpleMove::animation() const { return object().get_component<SimpleAnimation>(); }

void SimpleMove::start() {
  if (!animation())
    log().warningf("{}: SimpleMove has no SimpleAnimation on its object; it moves without walk and idle clips",
                   object().path());
}

void SimpleMove::update() {
  const TouchControls& keys = touch_controls(engine());
  const float dt = engine().time().deltaf();
  SceneObject& self = object();
  SimpleAnimation* anim = animation();
  const bool forward = keys.key_held("W");
  const bool back = keys.key_held("S");
  // Each key on its own, in this order: W and S together cancel out while the walk clip plays.
  if (forward) {
    self.set_position(self.position() + self.rotation() * glm::vec3(0.0f, 0.0f, kWalkSpeed * dt));
    if (anim) anim->CrossFade("Walking");
  }
  if (back) {
    self.set_position(self.position() + self.rotation() * glm::vec3(0.0f, 0.0f, -kWalkSpeed * dt));
    if (anim) anim->CrossFade("Walking");
  }
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  if (keys.key_held("A"))
    self.set_local_rotation(self.local_rotation() * glm::angleAxis(glm::radians(-kTurnSpeed * dt), up));
  if (keys.key_held("D"))
    self.set_local_rotation(self.local_rotation() * glm::angleAxis(glm::radians(kTurnSpeed * dt), up));
  if (!forward && !back && anim) anim->CrossFade("Idle");
}

void SimpleMove::describe(TypeBuilder<SimpleMove>&) {}

}  // namespace mm
