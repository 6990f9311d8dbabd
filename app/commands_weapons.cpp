#include "app/commands_weapons.hpp"

#include <cmath>

#include "app/scenario.hpp"
#include "engine/kits/weapons/damage.hpp"

namespace mm {

void add_weapons_commands(ScenarioRunner& runner) {
  runner.add_command("damage", [](ScenarioRunner& r, const ScenarioRunner::Args& a) {
    if (a.size() != 2) throw ScenarioError("usage: damage TARGET AMOUNT");
    SceneObject& target = *r.require_target(a[0].text);
    nlohmann::json amount = ScenarioRunner::parse_value(a[1]);
    if (!amount.is_number() || !std::isfinite(amount.get<double>()))
      throw ScenarioError("damage: AMOUNT must be a number, got '" + a[1].text + "'");
    apply_damage(target, DamagePack{amount.get<float>(), {}, target.position(), glm::vec3(0.0f)});
  });
}

}  // namespace mm
