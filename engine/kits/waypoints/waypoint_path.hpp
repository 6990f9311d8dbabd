#pragma once
// WaypointPath: an ordered route of marker objects; WaypointFollower walks its object along
// one in its physics step.
//
//   {"name": "Route", "components": [{"type": "WaypointPath", "loop": true,
//      "points": ["Route/P0", "Route/P1", "Route/P2"]}]}
//   {"name": "Walker", "components": [{"type": "WaypointFollower", "path": "Route", "speed": 2}]}
//
// The follower heads for marker 0 first, from wherever it stands, then for each next marker
// in turn, at `speed` metres per second of game time along the straight lines between them
// (markers are read where they are now, so a moved marker bends the route). It turns about
// the up axis toward its travel direction at turn_speed. After the last marker it stops,
// with reached_end() true, or heads for marker 0 again when the path loops. Markers whose
// reference reads as none are passed over. The walker should carry no dynamic body (a trigger
// collider, or a kinematic Rigidbody): it is placed by code every step.
//
// Extending the follower (the game registers its subclass as its own type, with this one as
// the base): override on_trigger_enter() for a reaction to what walks into it, and
// on_point_reached() to act at the markers. A subclass that overrides start() or
// fixed_update() calls this class's version.
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/core/handle.hpp"

namespace mm {

class WaypointPath : public Component {
 public:
  std::vector<Ref<SceneObject>> points;
  bool loop = false;  // after the last marker, on to marker 0 again

  std::size_t size() const { return points.size(); }
  // Marker i; null when the index is out of range or its object is gone.
  SceneObject* point(std::size_t i) const;

  static void describe(TypeBuilder<WaypointPath>& t);
};

class WaypointFollower : public Behaviour {
 public:
  Ref<WaypointPath> path;
  float speed = 2.0f;         // m/s along the route
  float turn_speed = 360.0f;  // deg/s toward the travel direction; 0 or less faces it at once

  bool reached_end() const { return ended_; }
  // The marker being walked toward.
  std::size_t target_index() const { return target_; }
  // Back to heading for marker 0, from where the walker stands now.
  void Restart();

  void start() override;
  void fixed_update() override;
  void on_trigger_enter(Collider& other) override {}

  static void describe(TypeBuilder<WaypointFollower>& t);

 protected:
  // Once each time the walker arrives at a marker, before it heads for the next one.
  virtual void on_point_reached(std::size_t index) {}
  void advance(const WaypointPath& route);
  void face(glm::vec3 direction, float step);

  std::size_t target_ = 0;
  bool ended_ = false;
};

}  // namespace mm
