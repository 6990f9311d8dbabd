#pragma once
// A figure walking the route of the object named "Waypoints": toward its children in order,
// at movementSpeed m/s, in the physics step (0.02 s). A child counts as reached inside
// 0.1 m; the rider then heads for the next one without moving in that step, and destroys its
// own object at the last. Each step it turns half the way (a normalised blend of 0.5) toward
// its travel direction, world up as up; standing exactly on its target it keeps its rotation.
// A step is not cut at the marker, so a speed above 0.2 m per step (10 m/s) can overshoot it
// both ways for ever.
//
// The route is looked up by name once, at start: only active objects are found, so each
// level root holds its own "Waypoints" and only one is active. No route, or a route without
// children: the rider stays where it is, with one warning.
#include "engine/core/behaviour.hpp"

namespace mm {

class WaypointRider : public Behaviour {
 public:
  float movementSpeed = 3.0f;  // m/s

  int target_waypoint() const { return _targetWaypoint; }
  SceneObject* route() const { return _waypoints.get(); }

  void start() override;
  void fixed_update() override;

  static void describe(TypeBuilder<WaypointRider>& t);

 private:
  int _targetWaypoint = 0;      // index of the child of "Waypoints" headed for
  Ref<SceneObject> _waypoints;  // the object "Waypoints", found at start
  bool warned_ = false;         // the one warning of a rider that cannot walk
  void warn(const std::string& why);
};

}  // namespace mm
