#pragma once
// The waypoint kit: WaypointPath and WaypointFollower (waypoint_path.hpp) walk scene figures
// along routes of marker objects. Needs no engine system.
namespace mm {

// Registers WaypointPath and WaypointFollower. Safe to call twice.
void register_waypoints_types();

}  // namespace mm
