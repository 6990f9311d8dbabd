#include "objectives/WaypointRider.hpp"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "engine/data/registry.hpp"

namespace mm {

namespace {
constexpr float kArrivalRadius = 0.1f;  // m: a target closer than this is reached
constexpr float kTurnBlend = 0.5f;      // share of the turn toward the travel direction per step
constexpr const char* kRouteName = "Waypoints";
}  // namespace

void WaypointRider::warn(const std::string& why) {
  if (warned_) return;
  warned_ = true;
  log().warningf("{}: WaypointRider: {}; it stays where it is", object().path(), why);
}

void WaypointRider::start() {
  _waypoints = scene().find(kRouteName);
  if (!_waypoints) warn("no active object named \"Waypoints\"");
}

void WaypointRider::fixed_update() {
  SceneObject* route = _waypoints.get();
  if (!route) {
    warn("its route \"Waypoints\" is gone");
    return;
  }
  const std::size_t count = route->child_count();
  if (count == 0) {
    warn(route->path() + " has no children");
    return;
  }
  SceneObject* marker = route->child(static_cast<std::size_t>(_targetWaypoint));
  if (!marker) {  // children removed under it: the route is over
    warn(route->path() + " has no child " + std::to_string(_targetWaypoint));
    return;
  }
  SceneObject& self = object();
  const glm::vec3 offset = marker->position() - self.position();
  const float distance = glm::length(offset);
  const glm::vec3 direction = distance > 0.0f ? offset / distance : glm::vec3(0.0f);
  if (distance >= kArrivalRadius) {
    self.set_position(self.position() + direction * movementSpeed * static_cast<float>(Time::kFixedStep));
  } else if (count <= static_cast<std::size_t>(_targetWaypoint) + 1) {
    scene().destroy(self);
    return;
  } else {
    ++_targetWaypoint;
  }
  // A zero direction has no looking rotation: standing on the marker keeps the rotation.
  if (distance > 0.0f)
    self.set_rotation(glm::normalize(glm::slerp(self.rotation(), look_rotation(direction), kTurnBlend)));
}

void WaypointRider::describe(TypeBuilder<WaypointRider>& t) {
  using W = WaypointRider;
  t.field("_targetWaypoint", &W::_targetWaypoint)
      .field("_waypoints", &W::_waypoints)
      .field("movementSpeed", &W::movementSpeed);
}

}  // namespace mm
