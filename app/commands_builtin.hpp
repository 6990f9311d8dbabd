#pragma once
// The runner's own commands, one file a topic (app/commands_<topic>.cpp). Every ScenarioRunner
// has them from the start; engine modules add theirs through add_all_commands (app/engine_setup).
// The commands themselves are listed in app/scenario.hpp.
namespace mm {

class ScenarioRunner;

void add_time_commands(ScenarioRunner& runner);     // seed, frame-time, frames, seconds, expect time-scale
void add_store_commands(ScenarioRunner& runner);    // store set-int|set-float, expect store-int|store-float
void add_scene_commands(ScenarioRunner& runner);    // load, expect scene, expect count-tag
void add_objects_commands(ScenarioRunner& runner);  // call, set, teleport, print, statics, object expects
void add_log_commands(ScenarioRunner& runner);      // expect log

}  // namespace mm
