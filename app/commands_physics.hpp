#pragma once

namespace mm {
class ScenarioRunner;
// Runner commands of the physics module: `touch` (listed with every other command in
// app/scenario.hpp).
void add_physics_commands(ScenarioRunner& runner);
}  // namespace mm
