/*
 * Checks the sound of one object, or of the whole sound system, against a word on the scenario
 * line. Both commands read the state without changing it, and a missing AudioSource or AudioSystem
 * throws instead of counting as silence.
 */
#include "app/commands_audio.hpp"

#include "app/command_args.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"

namespace mm {

void add_audio_commands(ScenarioRunner& runner) {
  runner.add_command("expect sound", [](ScenarioRunner& r, const ScenarioRunner::Args& a) {
    const char* usage = "expect sound TARGET playing|stopped";
    arg::need(a, 2, usage);
    bool want_playing = arg::word(a[1], {"playing", "stopped"}, usage) == 0;
    SceneObject& o = arg::target(r, a[0]);
    const auto* source = o.get_component<AudioSource>();
    if (!source) throw ScenarioError("object '" + o.path() + "' has no AudioSource");
    bool playing = source->is_playing();
    // A paused source is not playing, so it satisfies "stopped"; the pause shows up in the found
    // text when "playing" was expected.
    std::string found = playing ? "playing" : source->is_paused() ? "paused" : "stopped";
    r.expect(playing == want_playing, a[0].text + " sound " + a[1].text, found);
  });
  runner.add_command("expect audio", [](ScenarioRunner& r, const ScenarioRunner::Args& a) {
    const char* usage = "expect audio suspended|running";
    arg::need(a, 1, usage);
    bool want_suspended = arg::word(a[0], {"suspended", "running"}, usage) == 0;
    const auto* audio = r.engine().system<AudioSystem>();
    if (!audio) throw ScenarioError("the engine has no sound system");
    r.expect(audio->suspended() == want_suspended, "audio " + a[0].text, audio->suspended() ? "suspended" : "running");
  });
}

}  // namespace mm
