#pragma once
// Runner commands for the screen a headless run lays its UI out on, and for what a finger can
// press there: `screen`, `expect touch-targets` (listed with every other command in
// app/scenario.hpp).
namespace mm {

class ScenarioRunner;

void add_screen_commands(ScenarioRunner& runner);

}  // namespace mm
