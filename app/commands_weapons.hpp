#pragma once

namespace mm {
class ScenarioRunner;
// damage TARGET AMOUNT: sends "ApplyDamage" to TARGET with that amount and no owner, as a
// weapon's hit would (no receiver is required).
void add_weapons_commands(ScenarioRunner& runner);
}  // namespace mm
