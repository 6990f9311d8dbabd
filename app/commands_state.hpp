#pragma once
// Runner commands that tell two runs apart: `state-hash`, `expect state-hash`, `state-dump`
// (listed with every other command in app/scenario.hpp; the state is app/state_hash.hpp's).
namespace mm {

class ScenarioRunner;

void add_state_commands(ScenarioRunner& runner);

}  // namespace mm
