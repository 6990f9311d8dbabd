/*
 * Moves a point along a mesh path and tracks its speed and heading. set_destination() stores the
 * corners; each step() measures what is left, picks a speed, walks the corners with advance() and
 * turns the yaw toward the motion. next_corner_ marks the first corner not yet reached, so it must
 * return to 0 whenever path_ is replaced. Arrival keeps the corners but makes has_path() false
 * until a new destination is set.
 */
#include "engine/nav/nav_agent.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace mm {

NavAgent::NavAgent(const NavMesh& mesh, glm::vec3 position, NavAgentSettings settings)
    : mesh_(&mesh), settings_(settings) {
  warp(position);
}

// speed_ survives a new destination, so re-pathing on the move does not restart the agent from
// rest; a search that finds no corners does stop it.
bool NavAgent::set_destination(glm::vec3 point) {
  destination_ = point;
  arrived_ = false;
  next_corner_ = 0;
  const bool complete = mesh_->find_path(position_, point, path_);
  if (!complete && path_.corners.empty()) {
    // Off the mesh: head for the closest mesh point instead, which is still not the destination.
    if (auto nearest = mesh_->nearest_point(point, settings_.destination_search))
      mesh_->find_path(position_, *nearest, path_);
    // The substitute path may be complete in itself, but it ends at the nearest point and not at
    // the destination.
    path_.complete = false;
  }
  if (path_.corners.empty()) reset_path();
  return complete;
}

glm::vec3 NavAgent::step(float dt) {
  if (!has_path()) {
    speed_ = 0.0f;
    velocity_ = glm::vec3(0.0f);
    return position_;
  }
  if (dt <= 0.0f) return position_;
  const float to_go = remaining_distance() - settings_.stopping_distance;
  if (to_go <= 0.0f) {
    arrive();
    return position_;
  }
  const float accel = settings_.acceleration;
  if (accel > 0.0f) {
    // Never faster than lets it brake to a stop at the stopping distance.
    const float cap = std::min(settings_.speed, std::sqrt(2.0f * accel * to_go));
    // With acceleration 8 and 1 m to go the cap is sqrt(16) = 4 m/s, and at 0.25 m it is 2 m/s.
    speed_ = std::min(speed_ + accel * dt, cap);
  } else {
    speed_ = settings_.speed;
  }
  const float move = std::min(std::max(speed_, 0.0f) * dt, to_go);
  const glm::vec3 before = position_;
  advance(move);
  velocity_ = (position_ - before) / dt;
  turn_toward(velocity_, dt);
  if (move >= to_go) arrive();
  return position_;
}

void NavAgent::warp(glm::vec3 position) {
  position_ = mesh_->nearest_point(position).value_or(position);
  reset_path();
}

void NavAgent::reset_path() {
  path_.clear();
  next_corner_ = 0;
  speed_ = 0.0f;
  velocity_ = glm::vec3(0.0f);
  arrived_ = false;
}

void NavAgent::set_rotation(glm::quat rotation) {
  const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
  if (forward.x != 0.0f || forward.z != 0.0f) yaw_ = std::atan2(forward.x, forward.z);
}

glm::quat NavAgent::rotation() const { return glm::angleAxis(yaw_, glm::vec3(0, 1, 0)); }

bool NavAgent::has_path() const { return !path_.corners.empty() && !arrived_; }

float NavAgent::remaining_distance() const {
  if (next_corner_ >= path_.corners.size()) return 0.0f;
  float total = glm::distance(position_, path_.corners[next_corner_]);
  for (std::size_t i = next_corner_ + 1; i < path_.corners.size(); ++i)
    total += glm::distance(path_.corners[i - 1], path_.corners[i]);
  return total;
}

void NavAgent::advance(float distance) {
  while (next_corner_ < path_.corners.size()) {
    const glm::vec3 corner = path_.corners[next_corner_];
    const float d = glm::distance(position_, corner);
    // What is left after a corner carries into the next leg: a 3 m move with the corner 2 m away
    // goes 1 m beyond it. Since d exceeds a distance of 0 or more here, the division never sees
    // zero.
    if (d > distance) {
      position_ += (corner - position_) * (distance / d);
      return;
    }
    position_ = corner;
    distance -= d;
    ++next_corner_;
  }
}

void NavAgent::turn_toward(glm::vec3 direction, float dt) {
  if (std::abs(direction.x) + std::abs(direction.z) < 1e-6f) return;
  const float pi = glm::pi<float>();
  // remainder() picks the shorter way round: from 170 to -170 degrees the raw difference is -340,
  // which becomes 20.
  float diff = std::remainder(std::atan2(direction.x, direction.z) - yaw_, 2.0f * pi);
  const float max_turn = glm::radians(std::max(settings_.angular_speed_deg, 0.0f)) * dt;
  yaw_ = std::remainder(yaw_ + std::clamp(diff, -max_turn, max_turn), 2.0f * pi);
}

void NavAgent::arrive() {
  arrived_ = true;
  speed_ = 0.0f;
  velocity_ = glm::vec3(0.0f);
}

}  // namespace mm
