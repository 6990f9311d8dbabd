/*
 * Moves an object along a list of markers in fixed steps. Each step turns speed into a distance
 * budget and spends it leg by leg, so a fast walker can pass several markers at once; advance()
 * picks the next target or ends the walk, and face() then turns the object toward the last leg
 * travelled. Once ended_ is set nothing moves until Restart().
 */
#include "engine/kits/waypoints/waypoint_path.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"

namespace mm {

SceneObject* WaypointPath::point(std::size_t i) const { return i < points.size() ? points[i].get() : nullptr; }

void WaypointPath::describe(TypeBuilder<WaypointPath>& t) {
  t.field("points", &WaypointPath::points).field("loop", &WaypointPath::loop);
}

void WaypointFollower::Restart() {
  target_ = 0;
  ended_ = false;
}

void WaypointFollower::start() {
  if (!path) {
    log().warningf("{}: WaypointFollower has no path; it stays where it is", object().path());
  } else if (path->size() == 0) {
    log().warningf("{}: WaypointFollower's path {} has no points", object().path(), path->object().path());
  }
}

// ended_ leaves target_ equal to the route's size, one past the last marker.
void WaypointFollower::advance(const WaypointPath& route) {
  if (++target_ < route.size()) return;
  if (route.loop) target_ = 0;
  else ended_ = true;
}

void WaypointFollower::fixed_update() {
  WaypointPath* route = path.get();
  if (!route || ended_) return;
  if (route->size() == 0) {
    ended_ = true;
    return;
  }
  const float step = static_cast<float>(Time::kFixedStep);
  // A negative speed counts as 0. With speed 2 and a 0.02 s step the budget is 0.04 m; a marker
  // 0.01 m away leaves 0.03 m for the next leg.
  float budget = std::max(0.0f, speed) * step;
  glm::vec3 position = object().position();
  glm::vec3 travel{0.0f};
  // Each marker is visited at most twice a step, so coincident markers on a loop cannot spin.
  for (std::size_t visits = 0; budget > 0.0f && !ended_ && visits < 2 * route->size(); ++visits) {
    SceneObject* marker = route->point(target_);
    if (!marker) {
      // A missing marker costs a visit but no distance.
      advance(*route);
      continue;
    }
    glm::vec3 to = marker->position() - position;
    float distance = glm::length(to);
    // The budget is above 0 here, so distance is too and the division is valid.
    if (distance > budget) {
      travel = to / distance;
      position += travel * budget;
      break;
    }
    // On a marker the walker already stands on, travel keeps the direction of the previous leg.
    if (distance > 1e-6f) travel = to / distance;
    position = marker->position();
    budget -= distance;
    // Saved because advance() changes target_. The hook runs after advance(), so a Restart()
    // called from it is not overwritten; the object itself is moved only after the loop.
    std::size_t reached = target_;
    advance(*route);
    on_point_reached(reached);
  }
  if (position != object().position()) object().set_position(position);
  face(travel, step);
}

void WaypointFollower::face(glm::vec3 direction, float step) {
  direction.y = 0.0f;
  if (glm::length(direction) < 1e-4f) return;
  glm::vec3 f = object().forward();
  float current = std::atan2(f.x, f.z);
  float wanted = std::atan2(direction.x, direction.z);
  // Takes the short way round: from 170 to -170 degrees the raw difference is -340, which becomes
  // +20.
  float diff = std::remainder(wanted - current, 2.0f * glm::pi<float>());
  float next = wanted;
  if (turn_speed > 0.0f) {
    float most = glm::radians(turn_speed) * step;
    next = current + std::clamp(diff, -most, most);
  }
  // Sets a pure turn about the up axis, so any pitch or roll is dropped.
  object().set_rotation(glm::angleAxis(next, glm::vec3(0.0f, 1.0f, 0.0f)));
}

void WaypointFollower::describe(TypeBuilder<WaypointFollower>& t) {
  t.field("path", &WaypointFollower::path)
      .field("speed", &WaypointFollower::speed)
      .field("turn_speed", &WaypointFollower::turn_speed)
      .op("Restart", &WaypointFollower::Restart);
}

}  // namespace mm
