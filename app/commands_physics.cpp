#include "app/commands_physics.hpp"

#include "app/scenario.hpp"
#include "engine/physics/physics.hpp"

namespace mm {

void add_physics_commands(ScenarioRunner& runner) {
  runner.add_command("touch", [](ScenarioRunner& r, const ScenarioRunner::Args& a) {
    if (a.size() != 2) throw ScenarioError("usage: touch TARGET OTHER");
    SceneObject& target = *r.require_target(a[0].text);
    SceneObject& other = *r.require_target(a[1].text);
    Collider* collider = other.get_component<Collider>();
    if (!collider) throw ScenarioError("object '" + other.path() + "' has no collider");
    PhysicsSystem* physics = physics_of(r.engine());
    if (!physics) throw ScenarioError("the engine has no physics system");
    physics->report_trigger_entry(target, *collider);
  });
}

}  // namespace mm
