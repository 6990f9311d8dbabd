#include "engine/kits/waypoints/waypoints.hpp"

#include "engine/data/registry.hpp"
#include "engine/kits/waypoints/waypoint_path.hpp"

namespace mm {

void register_waypoints_types() {
  // A second register_type would describe the type again.
  if (TypeRegistry::get().find<WaypointPath>()) return;
  register_core_types();
  register_type<WaypointPath, Component>("WaypointPath");
  register_type<WaypointFollower, Behaviour>("WaypointFollower");
}

}  // namespace mm
