/*
 * Samples the touch controls and hands the character one Move request per physics step. update()
 * runs per frame and only latches jump presses, while fixed_update() reads the axes, turns them
 * into a world direction through the camera, and uses up the latch.
 */
#include "engine/kits/character/third_person_user_control.hpp"

#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/input/input_system.hpp"
#include "engine/kits/character/third_person_character.hpp"

namespace mm {

namespace {

// `v` on the ground plane, unit length; zero when it points straight up or down.
glm::vec3 flat(glm::vec3 v) {
  v.y = 0.0f;
  float length = glm::length(v);
  // The exact zero returned here is what camera_relative() compares against to detect a vertical
  // view.
  return length > 1e-4f ? v / length : glm::vec3(0.0f);
}

}  // namespace

ThirdPersonCharacter* ThirdPersonUserControl::character() const {
  return object().get_component<ThirdPersonCharacter>();
}

SceneObject* ThirdPersonUserControl::camera_object() const {
  if (SceneObject* c = cam.get()) return c;
  return scene().find_with_tag("MainCamera");
}

glm::vec3 ThirdPersonUserControl::camera_relative(float h, float v) const {
  glm::vec3 forward{0.0f, 0.0f, 1.0f}, right{1.0f, 0.0f, 0.0f};
  if (SceneObject* c = camera_object()) {
    forward = flat(c->forward());
    // A camera looking straight down: its up axis shows where the screen's top points.
    if (forward == glm::vec3(0.0f)) forward = flat(c->up());
    // The forward vector turned a quarter about +Y: forward +Z gives right +X, and forward +X
    // gives right -Z.
    right = glm::vec3(forward.z, 0.0f, -forward.x);
  }
  glm::vec3 move = v * forward + h * right;
  float length = glm::length(move);
  // Both axes at 1 have length 1.41 and shrink to about 0.71 each; a half push stays half.
  return length > 1.0f ? move / length : move;
}

void ThirdPersonUserControl::start() {
  if (!character())
    log().errorf("{}: ThirdPersonUserControl has no ThirdPersonCharacter on its object to steer", object().path());
}

void ThirdPersonUserControl::update() {
  const TouchControls& in = touch_controls(engine());
  // A frame may pass without a physics step, so the press is remembered until one runs.
  if (in.key_pressed("Jump") || in.key_held("Jump")) jump_latched_ = true;
}

void ThirdPersonUserControl::fixed_update() {
  const TouchControls& in = touch_controls(engine());
  float h = in.axis("Horizontal");
  float v = in.axis("Vertical");
  on_physics_step(h, v);
  bool jump = jump_latched_ || in.key_held("Jump");
  jump_latched_ = false;
  if (ThirdPersonCharacter* c = character()) c->Move(camera_relative(h, v), in.key_held("Crouch"), jump);
}

void ThirdPersonUserControl::on_disable() {
  jump_latched_ = false;
  // Move requests hold until replaced, so without this zero move the character would keep walking.
  // The latch is cleared so that an old tap does not cause a jump after re-enabling.
  if (ThirdPersonCharacter* c = character()) c->Move(glm::vec3(0.0f), false, false);
}

void ThirdPersonUserControl::describe(TypeBuilder<ThirdPersonUserControl>& t) {
  t.field("cam", &ThirdPersonUserControl::cam);
}

}  // namespace mm
