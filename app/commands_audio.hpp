#pragma once
// Scenario runner commands of the audio module:
//   expect sound TARGET playing|stopped   (the first AudioSource on the target; paused counts
//                                          as stopped)
namespace mm {

class ScenarioRunner;

void add_audio_commands(ScenarioRunner& runner);

}  // namespace mm
