#pragma once
// Runner commands of the audio module: `expect sound` (listed with every other command in
// app/scenario.hpp).
namespace mm {

class ScenarioRunner;

void add_audio_commands(ScenarioRunner& runner);

}  // namespace mm
