/*
 * Turns the object about its own z axis every frame, following the pointer while it is held and by
 * a fixed step otherwise.
 */
#include "shop/ViewItem.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "engine/data/registry.hpp"
#include "engine/input/input_system.hpp"

namespace mm {

void ViewItem::start() { rotation = glm::vec3(0.0f); }

void ViewItem::update() {
  auto* input = engine().system<InputSystem>();
  if (!input) return;
  const TouchControls& touch = input->controls();
  glm::vec3 pointer(touch.pointer_position(), 0.0f);
  // A new press restarts the reference, so a drag does not begin with a jump from the last touch.
  if (touch.pointer_down()) mouseReference = pointer;
  if (touch.pointer_held()) {
    mouseOffset = pointer - mouseReference;
    // With sensitivity 0.5, a move of 6 in x and 4 in y turns -5 degrees.
    rotation.z = -((mouseOffset.x + mouseOffset.y) * sensitivity);
    object().set_local_rotation(object().local_rotation() * quat_from_euler_degrees(rotation));
    // Moved along, so each frame applies only its own movement.
    mouseReference = pointer;
  } else {
    // Idle turn: a fixed step per frame, not scaled by the frame time.
    float step = counterclockwise ? -sensitivity : sensitivity;
    object().set_local_rotation(object().local_rotation() * quat_from_euler_degrees({0.0f, 0.0f, step}));
  }
}

void ViewItem::describe(TypeBuilder<ViewItem>& t) {
  t.field("sensitivity", &ViewItem::sensitivity).field("counterclockwise", &ViewItem::counterclockwise);
}

}  // namespace mm
