#pragma once

namespace mm {
class ScenarioRunner;
// Runner commands of the weapons kit: `damage` (listed with every other command in
// app/scenario.hpp). No receiver of "ApplyDamage" is required.
void add_weapons_commands(ScenarioRunner& runner);
}  // namespace mm
