/*
 * Follows an object with a smoothed heading and position kept between frames. late_update eases
 * the heading first, because the rest place is derived from it, then eases the position toward
 * that place and limits its lag. The wall check comes last and changes only the pose given to the
 * object, so position_ goes on smoothing as if there were no wall.
 */
#include "engine/kits/vehicles/vehicle_camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/math.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"
#include "engine/kits/camera/camera_walls.hpp"

namespace mm {
namespace {

constexpr float kPi = 3.14159265f;

// Brings an angle into -pi..pi, so a difference of 190 degrees becomes -170 and the camera turns
// the short way.
float wrap_angle(float a) { return std::remainder(a, 2.0f * kPi); }

// Nearly vertical forwards (a nose-down helicopter) keep the last heading.
bool heading_of(const SceneObject& o, float& heading) {
  glm::vec3 f = o.forward();
  if (f.x * f.x + f.z * f.z < 1e-4f) return false;
  heading = std::atan2(f.x, f.z);
  return true;
}

// Share of the gap to close in this step, independent of frame rate: a rate of 6 over 0.02 s
// closes about 11 percent.
float catch_up(float rate, double dt) { return 1.0f - std::exp(-rate * static_cast<float>(dt)); }

}  // namespace

void VehicleCamera::describe(TypeBuilder<VehicleCamera>& t) {
  t.field("target", &VehicleCamera::target)
      .field("distance", &VehicleCamera::distance)
      .field("height", &VehicleCamera::height)
      .field("look_height", &VehicleCamera::look_height)
      .field("follow_rate", &VehicleCamera::follow_rate)
      .field("turn_rate", &VehicleCamera::turn_rate)
      .field("max_lag", &VehicleCamera::max_lag)
      .field("wall_margin", &VehicleCamera::wall_margin);
}

glm::vec3 VehicleCamera::rest_position(glm::vec3 target_position, float heading) const {
  glm::vec3 back(-std::sin(heading), 0.0f, -std::cos(heading));
  return target_position + back * distance + glm::vec3(0, height, 0);
}

void VehicleCamera::late_update() {
  SceneObject* t = followed();
  if (!t) return;
  // Starting from the smoothed heading means a failed heading_of leaves no difference to turn
  // through.
  float heading = heading_;
  heading_of(*t, heading);
  const double dt = time().delta;
  if (!snapped_) {
    heading_ = heading;
    position_ = rest_position(t->position(), heading_);
    snapped_ = true;
  } else {
    heading_ = wrap_angle(heading_ + wrap_angle(heading - heading_) * catch_up(turn_rate, dt));
    glm::vec3 rest = rest_position(t->position(), heading_);
    position_ += (rest - position_) * catch_up(follow_rate, dt);
    glm::vec3 lag = position_ - rest;
    float trailing = glm::length(lag);
    // With max_lag 2, a lag of 5 m is scaled by 0.4. The strict comparison also keeps a zero
    // trailing from being divided by.
    if (trailing > std::max(max_lag, 0.0f)) position_ = rest + lag * (std::max(max_lag, 0.0f) / trailing);
  }
  glm::vec3 look_at = t->position() + glm::vec3(0, look_height, 0);
  glm::vec3 at = in_front_of_walls(engine(), look_at, position_, t, wall_margin);
  // Within a millimetre there is no direction to look along, so the rotation is left alone.
  if (glm::length(look_at - at) > 1e-3f) object().set_pose(at, look_rotation(look_at - at));
  else object().set_position(at);
}

}  // namespace mm
