/*
 * Registers a runner command that applies a given amount of damage to an object at its own
 * position, so a scenario needs no weapon to test the effect.
 */
#include "app/commands_weapons.hpp"

#include "app/command_args.hpp"
#include "engine/kits/weapons/damage.hpp"

namespace mm {

void add_weapons_commands(ScenarioRunner& runner) {
  runner.add_command("damage", [](ScenarioRunner& r, const ScenarioRunner::Args& a) {
    const char* usage = "damage TARGET AMOUNT";
    arg::need(a, 2, usage);
    SceneObject& target = arg::target(r, a[0]);
    auto amount = static_cast<float>(arg::number(a[1], usage));
    apply_damage(target, DamagePack{amount, {}, target.position(), glm::vec3(0.0f)});
  });
}

}  // namespace mm
