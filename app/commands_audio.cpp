#include "app/commands_audio.hpp"

#include "app/scenario.hpp"
#include "engine/audio/audio_source.hpp"

namespace mm {

void add_audio_commands(ScenarioRunner& runner) {
  runner.add_command("expect sound", [](ScenarioRunner& r, const ScenarioRunner::Args& a) {
    if (a.size() != 2) throw ScenarioError("usage: expect sound TARGET playing|stopped");
    const std::string& want = a[1].text;
    if (a[1].quoted || (want != "playing" && want != "stopped"))
      throw ScenarioError("expect sound takes playing or stopped, found '" + want + "'");
    SceneObject& o = *r.require_target(a[0].text);
    const auto* source = o.get_component<AudioSource>();
    if (!source) throw ScenarioError("object '" + o.path() + "' has no AudioSource");
    bool playing = source->is_playing();
    std::string found = playing ? "playing" : source->is_paused() ? "paused" : "stopped";
    r.expect(playing == (want == "playing"), a[0].text + " sound " + want, found);
  });
}

}  // namespace mm
