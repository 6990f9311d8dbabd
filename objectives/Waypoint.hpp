#pragma once
// The waypoint walker's route markers. A marker of a route (a child of the object named
// "Waypoints") carries a Waypoint, which hides the marker's own renderer in play, so the
// route can be seen while editing the scene and not while playing it. A WaypointManager
// gathers the scene's live markers when it starts.
#include <vector>

#include "engine/core/behaviour.hpp"

namespace mm {

class Waypoint : public Behaviour {
 public:
  void start() override;

  static void describe(TypeBuilder<Waypoint>& t);
};

class WaypointManager : public Behaviour {
 public:
  std::vector<Ref<Waypoint>> Waypoints;  // filled at start, in scene order

  void start() override;

  static void describe(TypeBuilder<WaypointManager>& t);
};

}  // namespace mm
