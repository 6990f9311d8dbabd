/*
 * Places its object above the first usable target, once at start and again in each late step, and
 * registers the component type.
 */
#include "engine/kits/minimap/minimap_follow.hpp"

#include "engine/core/math.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/data/registry.hpp"

namespace mm {

void MinimapFollow::describe(TypeBuilder<MinimapFollow>& t) {
  t.field("targets", &MinimapFollow::targets).field("height", &MinimapFollow::height);
}

void MinimapFollow::start() { follow(); }

void MinimapFollow::late_update() { follow(); }

void MinimapFollow::follow() {
  // Null and inactive targets are passed over; when none is usable, the object keeps its last
  // pose.
  for (const Ref<SceneObject>& target : targets) {
    if (!target || !target->active_in_hierarchy()) continue;
    // Pitched 90 degrees down: forward (+Z) turns to -Y and up (+Y) to world +Z, north.
    static const glm::quat kDown = quat_from_euler_degrees({90.0f, 0.0f, 0.0f});
    // With height 120, a target at (10, 2, 5) puts the object at (10, 122, 5). The target's
    // rotation is not used, so the view does not turn with it.
    object().set_pose(target->position() + glm::vec3(0.0f, height, 0.0f), kDown);
    return;
  }
}

void register_minimap_types() {
  register_core_types();
  register_type<MinimapFollow, Behaviour>("MinimapFollow");
}

}  // namespace mm
