/*
 * Orbits a target with a camera whose state is a yaw, a pitch and an offset from the pivot. Each
 * late step, turn() feeds player input into the angles, rest_position() converts them into a
 * wanted offset, and the stored offset eases toward it. The wall ray then shortens only the pose
 * that is shown, never the stored offset, so the camera returns to its full distance once the wall
 * is gone.
 */
#include "engine/kits/character/third_person_camera_rig.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"
#include "engine/input/input_system.hpp"
#include "engine/kits/camera/camera_walls.hpp"
#include "engine/ui/ui_system.hpp"

namespace mm {

namespace {

// Share of the remaining gap to close in dt. The exponential makes two short frames close as much
// as one long one: rate 8 and dt 0.02 give about 0.15. It stays below 1 for ordinary frames, so
// easing cannot overshoot.
float catch_up(float rate, float dt) { return 1.0f - std::exp(-rate * dt); }

// Heading of the object's forward about +Y; `fallback` when it points straight up or down.
float heading_of(const SceneObject& o, float fallback) {
  glm::vec3 f = o.forward();
  if (f.x * f.x + f.z * f.z < 1e-6f) return fallback;
  return std::atan2(f.x, f.z);
}

}  // namespace

void ThirdPersonCameraRig::created() {
  // These tests are written as negated conditions so that a NaN, which fails every comparison, is
  // rejected too.
  if (!(distance >= 0.0f)) throw std::runtime_error("distance must not be negative (metres)");
  if (!(follow_rate > 0.0f)) throw std::runtime_error("follow_rate must be above 0 (1/s)");
  if (!(min_pitch >= -89.0f && max_pitch <= 89.0f && min_pitch <= max_pitch))
    throw std::runtime_error("min_pitch and max_pitch must lie within -89..89 degrees, min_pitch first");
  if (!(wall_margin >= 0.0f)) throw std::runtime_error("wall_margin must not be negative (metres)");
}

void ThirdPersonCameraRig::start() {
  if (!target) log().errorf("{}: ThirdPersonCameraRig has no target to follow; it stays where it is", object().path());
}

float ThirdPersonCameraRig::rest_pitch() const {
  // With the defaults this is atan2(3 - 1.5, 6), about 14 degrees.
  float p = glm::degrees(std::atan2(height - look_height, distance));
  return glm::radians(std::clamp(p, min_pitch, max_pitch));
}

glm::vec3 ThirdPersonCameraRig::rest_position(glm::vec3 pivot, float yaw, float pitch) const {
  // The radius comes from the settings, not from the pitch, so tilting moves the camera over a
  // sphere. With the defaults it is about 6.18 m, and at yaw 0 and rest pitch the result is 1.5 m
  // above and 6 m behind the pivot.
  float radius = std::sqrt(distance * distance + (height - look_height) * (height - look_height));
  glm::vec3 back(-std::sin(yaw) * std::cos(pitch), std::sin(pitch), -std::cos(yaw) * std::cos(pitch));
  return pivot + back * radius;
}

void ThirdPersonCameraRig::turn(float dt) {
  if (dt <= 0.0f) return;  // paused: the view stays as it is
  const TouchControls& in = touch_controls(engine());
  float scale = 1.0f;  // pixels per UI unit
  if (const auto* ui = engine().system<UISystem>()) scale = ui->layout().scale();
  glm::vec2 drag = in.free_drag() / scale;
  // A drag is already a distance, so it is not multiplied by dt; a stick axis is a speed and must
  // be.
  float sideways = drag.x * drag_speed + in.axis("Look X") * stick_speed * dt;
  float upward = drag.y * drag_speed + in.axis("Look Y") * stick_speed * dt;
  // Wraps yaw into -pi..pi so that it does not grow with repeated turns.
  yaw_ = std::remainder(yaw_ + glm::radians(sideways), 2.0f * glm::pi<float>());
  // Looking up lowers the camera.
  pitch_ = std::clamp(pitch_ - glm::radians(upward), glm::radians(min_pitch), glm::radians(max_pitch));
}

void ThirdPersonCameraRig::late_update() {
  SceneObject* t = target.get();
  if (!t) return;
  const float dt = time().deltaf();
  glm::vec3 pivot = t->position() + glm::vec3(0.0f, look_height, 0.0f);
  // Taking the offset from the camera's present position makes the first frame start without a
  // jump. The flag survives frames without a target, so the take-over waits for one.
  if (taking_over_) {
    yaw_ = heading_of(*t, yaw_);
    pitch_ = rest_pitch();
    offset_ = object().position() - pivot;
    taking_over_ = false;
  }
  turn(dt);
  // A zero pivot makes rest_position() return a pure offset.
  offset_ += (rest_position(glm::vec3(0.0f), yaw_, pitch_) - offset_) * catch_up(follow_rate, dt);
  glm::vec3 at = in_front_of_walls(engine(), pivot, pivot + offset_, t, wall_margin);
  // Pulled in by a wall, it looks lower, down to half the pivot's height when it is right at
  // the pivot, so the character's feet stay in view from close up.
  float wanted = glm::length(offset_);
  // Pulled from 6 m to 3 m, this is 0.5, which lowers the look point by 0.375 m at look_height
  // 1.5.
  float pulled = wanted > 1e-3f ? std::clamp(1.0f - glm::length(at - pivot) / wanted, 0.0f, 1.0f) : 0.0f;
  glm::vec3 look = pivot - glm::vec3(0.0f, 0.5f * look_height * pulled, 0.0f) - at;
  // Too short a look vector has no usable direction, so the old rotation is kept.
  if (glm::length(look) > 1e-3f) object().set_pose(at, look_rotation(look));
  else object().set_position(at);
}

void ThirdPersonCameraRig::describe(TypeBuilder<ThirdPersonCameraRig>& t) {
  using R = ThirdPersonCameraRig;
  t.field("target", &R::target)
      .field("distance", &R::distance)
      .field("height", &R::height)
      .field("look_height", &R::look_height)
      .field("follow_rate", &R::follow_rate)
      .field("drag_speed", &R::drag_speed)
      .field("stick_speed", &R::stick_speed)
      .field("min_pitch", &R::min_pitch)
      .field("max_pitch", &R::max_pitch)
      .field("wall_margin", &R::wall_margin);
}

}  // namespace mm
