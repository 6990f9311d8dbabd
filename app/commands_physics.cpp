/*
 * Reports a trigger entry between two named objects directly to the physics system, so a scenario
 * need not move them together.
 */
#include "app/commands_physics.hpp"

#include "app/command_args.hpp"
#include "engine/physics/physics.hpp"

namespace mm {

void add_physics_commands(ScenarioRunner& runner) {
  runner.add_command("touch", [](ScenarioRunner& r, const ScenarioRunner::Args& a) {
    arg::need(a, 2, "touch TARGET OTHER");
    SceneObject& target = arg::target(r, a[0]);
    SceneObject& other = arg::target(r, a[1]);
    Collider* collider = other.get_component<Collider>();
    if (!collider) throw ScenarioError("object '" + other.path() + "' has no collider");
    PhysicsSystem* physics = physics_of(r.engine());
    if (!physics) throw ScenarioError("the engine has no physics system");
    // The order matters: the first object is told of the entry, and the second supplies the
    // collider it is said to have entered.
    physics->report_trigger_entry(target, *collider);
  });
}

}  // namespace mm
