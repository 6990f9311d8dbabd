#pragma once
// The score reaction of a figure walking a waypoint route (a WaypointRider, or the waypoint
// kit's WaypointFollower), beside the walker on the figure's object, which carries a trigger
// collider: each entry of a collider whose object is tagged "Robot" adds 500 to the kill
// score at once and starts a destruction: 3 s later the death effect of the enemy health that
// started last appears where the figure stands, and 0.2 s after that the figure is destroyed.
#include "engine/core/behaviour.hpp"

namespace mm {

class WaypointFigureScore : public Behaviour {
 public:
  void on_trigger_enter(Collider& other) override;
  Sequence FigureDestroy();

  static void describe(TypeBuilder<WaypointFigureScore>& t);
};

}  // namespace mm
