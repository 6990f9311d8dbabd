/*
 * Checks "expect sound" on a half-second tone: it must follow Play, Pause and the clip running
 * out, and must reject bad lines. Lines are executed one by one on the runner, so failed
 * expectations are counted and explained in the output, while unusable lines throw ScenarioError.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/commands_audio.hpp"
#include "app/scenario.hpp"
#include "engine/audio/audio.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/store/store.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

class SoundCommands : public EngineTest {
 protected:
  SoundCommands() : store(Store::in_memory()), runner(engine, *store, out) {
    // The audio types come before load, since the scene text creates an AudioSource by name.
    register_audio_types();
    add_audio_commands(runner);
    load(R"({"objects": [
      {"name": "Horn", "components": [{"type": "AudioSource", "clip": {"kind": "tone", "duration": 0.5}}]},
      {"name": "Plain"}]})");
  }
  std::unique_ptr<Store> store;
  std::ostringstream out;
  ScenarioRunner runner;
};

TEST_F(SoundCommands, ExpectSoundComparesWithTheFirstAudioSourceOfTheTarget) {
  runner.execute("expect sound Horn stopped");
  runner.execute("call Horn AudioSource.Play");
  runner.execute("expect sound Horn playing");
  runner.execute("expect sound Horn stopped");  // fails: it is playing
  runner.execute("call Horn AudioSource.Pause");
  runner.execute("expect sound Horn stopped");
  runner.execute("call Horn AudioSource.Play");
  // Frames last 1/60 s, so 30 of them make exactly 0.5 s and the 31st takes the clip past its end.
  runner.execute("frames 31");                  // past its 0.5 s
  runner.execute("expect sound Horn playing");  // fails: it ran out
  EXPECT_EQ(runner.passed(), 3);
  EXPECT_EQ(runner.failed(), 2);
  EXPECT_NE(out.str().find("expected Horn sound stopped, found playing"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("expected Horn sound playing, found stopped"), std::string::npos) << out.str();
}

TEST_F(SoundCommands, ATargetWithoutASourceOrABadWordStopsTheScenario) {
  struct Case {
    const char* line;
    const char* message;
  };
  // Missing matches no object, whereas Plain exists but has nothing to play; the two need
  // different messages.
  const Case cases[] = {
      {"expect sound Missing playing", "refers to nothing"},
      {"expect sound Plain playing", "'Plain' has no AudioSource"},
      {"expect sound Horn loud", "playing or stopped"},
      {"expect sound Horn", "usage: expect sound TARGET playing|stopped"},
  };
  for (const Case& c : cases) {
    try {
      runner.execute(c.line);
      // Reached only if the line did not throw. ADD_FAILURE records this and lets the remaining
      // rows run.
      ADD_FAILURE() << c.line << " was accepted";
    } catch (const ScenarioError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // Lines that throw leave both counters at zero.
  EXPECT_EQ(runner.passed() + runner.failed(), 0);
}

}  // namespace
}  // namespace mm::test
