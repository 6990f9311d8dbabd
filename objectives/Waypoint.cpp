/*
 * Hides route markers in play and collects the enabled ones on active objects into a list.
 */
#include "objectives/Waypoint.hpp"

#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/render/renderer.hpp"

namespace mm {

void Waypoint::start() {
  if (Renderer* marker = object().get_component<Renderer>()) marker->set_enabled(false);
}

void Waypoint::describe(TypeBuilder<Waypoint>&) {}

void WaypointManager::start() {
  // The list is also a registered field, so entries it already holds are dropped first.
  Waypoints.clear();
  scene().walk([this](SceneObject& o) {
    // Returning true continues the walk past an inactive object.
    if (!o.active_in_hierarchy()) return true;
    for (const auto& c : o.components())
      if (auto* w = dynamic_cast<Waypoint*>(c.get()); w && w->enabled()) Waypoints.emplace_back(w);
    return true;
  });
}

void WaypointManager::describe(TypeBuilder<WaypointManager>& t) { t.field("Waypoints", &WaypointManager::Waypoints); }

}  // namespace mm
