#pragma once
// An agent steered along planned paths on a NavMesh, stepped by its owner with a time step.
// It moves along the path's corners (no avoidance of other agents), speeding up and braking at
// its acceleration, and turns its facing toward its direction of travel at its angular speed.
// The mesh must outlive the agent.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/nav/navmesh.hpp"

namespace mm {

struct NavAgentSettings {
  float speed = 3.5f;                // top speed, m/s
  float stopping_distance = 0.0f;    // stops this far short of the end of its path, m
  float angular_speed_deg = 120.0f;  // turn rate of the facing, degrees/s
  float acceleration = 8.0f;         // m/s^2, speeding up and braking; 0 means instant
  // How far a destination may lie off the mesh (inside a block, say) and still be headed for:
  // the agent then walks toward the nearest mesh point, half-box in metres.
  glm::vec3 destination_search{20.0f, 4.0f, 20.0f};
};

class NavAgent {
 public:
  // position is snapped onto the mesh when it lies within NavMesh::kSearchExtents of it.
  NavAgent(const NavMesh& mesh, glm::vec3 position, NavAgentSettings settings = {});

  // Plans from the current position. Returns true only for a complete path to point. On a
  // partial path, or a point off the mesh but within destination_search of it, the agent still
  // walks as close as it can get; with no route at all it stands still (has_path() is false).
  bool set_destination(glm::vec3 point);
  // Advances dt seconds along the path and returns the new position.
  glm::vec3 step(float dt);
  // Moves instantly (snapped onto the mesh as in the constructor) and drops the path.
  void warp(glm::vec3 position);
  void reset_path();                      // stops where it stands
  void set_rotation(glm::quat rotation);  // keeps only the turn about +Y

  glm::vec3 position() const { return position_; }
  glm::vec3 velocity() const { return velocity_; }
  glm::quat rotation() const;  // facing about +Y, local +Z forward
  glm::vec3 destination() const { return destination_; }
  bool has_path() const;  // has a route and has not yet reached its end
  bool path_complete() const { return path_.complete; }
  bool arrived() const { return arrived_; }  // stopped at the end of its route
  float remaining_distance() const;          // along the route, m; 0 without one
  const NavPath& path() const { return path_; }
  NavAgentSettings& settings() { return settings_; }
  const NavAgentSettings& settings() const { return settings_; }

 private:
  void advance(float distance);
  void turn_toward(glm::vec3 direction, float dt);
  void arrive();

  const NavMesh* mesh_;
  NavAgentSettings settings_;
  glm::vec3 position_{0.0f};
  glm::vec3 velocity_{0.0f};
  glm::vec3 destination_{0.0f};
  float speed_ = 0.0f;  // current speed along the path, m/s
  float yaw_ = 0.0f;    // facing, radians about +Y from +Z
  NavPath path_;
  std::size_t next_corner_ = 0;
  bool arrived_ = false;
};

}  // namespace mm
