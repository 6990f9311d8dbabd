/*
 * Renders AudioClip recipes to samples and judges them by measurement: length, peak, zero
 * crossings and the step across the loop point. Most tests parse a recipe directly and call
 * render_samples at a chosen rate. The last one sends broken recipes through the scene loader
 * instead, to check the error text a scene author would see.
 */
#include "engine/audio/audio_clip.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

AudioClip recipe(const char* json) {
  AudioClip c;
  Codec<AudioClip>::read(c, nlohmann::json::parse(json), ResolveContext{});
  return c;
}

float peak(const std::vector<float>& s) {
  float p = 0.0f;
  for (float x : s) p = std::max(p, std::abs(x));
  return p;
}

// Compares neighbours inside the half-open range, so a change between from - 1 and from is not
// counted. Zero counts as positive: 1, 0, -1 gives one change. A sine changes sign twice per
// cycle.
int sign_changes(const std::vector<float>& s, std::size_t from, std::size_t to) {
  int n = 0;
  for (std::size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
  return n;
}

TEST(AudioClip, EveryKindRendersTheSameSamplesEachTimeWithItsLengthAndPeak) {
  const char* recipes[] = {
      R"({"kind": "tone", "frequency": 440, "duration": 0.2, "volume": 0.8})",
      R"({"kind": "noise", "duration": 0.3, "volume": 0.5, "seed": 7})",
      R"({"kind": "sweep", "frequency": 200, "frequency2": 800, "duration": 0.5, "volume": 0.6})",
      R"({"kind": "chirp", "frequency": 2000, "frequency2": 500, "volume": 0.7})",
      R"({"kind": "click", "volume": 1.0})",
      R"({"kind": "engine", "frequency": 55, "harmonics": 4, "duration": 1.0, "volume": 0.6})",
      R"({"kind": "chord", "notes": [261.6, 329.6, 392.0], "duration": 0.6, "volume": 0.9})",
  };
  for (const char* r : recipes) {
    AudioClip c = recipe(r);
    std::vector<float> a = c.render_samples(22050);
    // The sample count is the length times the rate, rounded: 0.2 s at 22050 gives 4410. Taking it
    // from length() also covers chirp and click, whose recipes give no duration.
    EXPECT_EQ(a.size(), static_cast<std::size_t>(std::llround(c.length() * 22050))) << r;
    EXPECT_EQ(a, c.render_samples(22050)) << r;
    EXPECT_LE(peak(a), c.volume + 1e-6f) << r;
    EXPECT_GT(peak(a), 0.5f * c.volume) << r;
    // The key depends on the recipe's content, not on the instance: a second parse of the same
    // text has to give the same key.
    EXPECT_EQ(recipe(r).key(), c.key()) << r;
  }
}

TEST(AudioClip, ToneAndSweepHaveTheirFrequencies) {
  std::vector<float> tone = recipe(R"({"kind": "tone", "frequency": 440, "duration": 0.5})").render_samples(44100);
  EXPECT_NEAR(sign_changes(tone, 0, tone.size()), 2 * 440 * 0.5, 4);

  std::vector<float> sweep =
      recipe(R"({"kind": "sweep", "frequency": 200, "frequency2": 1000, "duration": 1.0})").render_samples(44100);
  // A tenth of the 1 s sweep is 0.1 s. With two changes per cycle, the count divided by 0.2 is the
  // mean frequency. The first tenth climbs from 200 to 280 Hz, so 240 Hz should give about 48
  // changes.
  std::size_t tenth = sweep.size() / 10;
  // Mean frequency over the first and the last tenth: about 240 Hz and 960 Hz.
  EXPECT_NEAR(sign_changes(sweep, 0, tenth) / 0.2, 240, 15);
  EXPECT_NEAR(sign_changes(sweep, sweep.size() - tenth, sweep.size()) / 0.2, 960, 15);
}

TEST(AudioClip, AnEngineHumLoopsWithoutASeam) {
  // 57.3 Hz for 0.7 s is 40.11 cycles, so a plain render at these values would stop partway
  // through a cycle and jump when it loops.
  AudioClip c = recipe(R"({"kind": "engine", "frequency": 57.3, "duration": 0.7})");
  std::vector<float> s = c.render_samples(44100);
  float largest_step = 0.0f;
  for (std::size_t i = 1; i < s.size(); ++i) largest_step = std::max(largest_step, std::abs(s[i] - s[i - 1]));
  // Going from the last sample back to the first may be no bigger a step than those found inside
  // the clip, give or take 1 percent.
  EXPECT_LE(std::abs(s.front() - s.back()), largest_step * 1.01f);
}

TEST(AudioClip, SeedsChangeNoiseAndABufferResamplesToTheRateAsked) {
  auto a = recipe(R"({"kind": "noise", "seed": 1})").render_samples(8000);
  auto b = recipe(R"({"kind": "noise", "seed": 2})").render_samples(8000);
  EXPECT_NE(a, b);

  AudioClip buffer = AudioClip::from_samples({0.0f, 1.0f, 0.0f, -1.0f}, 4);
  EXPECT_DOUBLE_EQ(buffer.length(), 1.0);
  // Doubling the rate puts one new sample between each pair: index 1 is the midpoint of 0 and 1,
  // and index 2 is the original 1.
  std::vector<float> up = buffer.render_samples(8);
  ASSERT_EQ(up.size(), 8u);
  EXPECT_FLOAT_EQ(up[1], 0.5f);
  EXPECT_FLOAT_EQ(up[2], 1.0f);
  EXPECT_THROW(buffer.render_samples(0), std::invalid_argument);
}

TEST(AudioClip, BadRecipesAreLoadErrorsNamingTheObjectAndField) {
  struct Case {
    const char* clip;
    const char* message;
  };
  const Case cases[] = {
      {R"({"kind": "whistle"})", "kind: expected one of tone"},
      {R"({"frequency": 300})", "kind: expected one of"},
      {R"({"kind": "tone", "pitch": 2})", "unknown field 'pitch'"},
      {R"({"kind": "tone", "volume": 2})", "volume: expected 0"},
      {R"({"kind": "tone", "duration": 0})", "duration: expected"},
      {R"({"kind": "chord", "notes": 440})", "notes: expected a list"},
      {R"("beep")", "a sound recipe"},
  };
  register_audio_types();
  Engine engine(EngineConfig{0, false});
  Content& content = install_content(engine, MM_TEST_FIXTURES "/content");
  for (const Case& c : cases) {
    // A fresh string for each case, so a message left by an earlier one cannot satisfy the checks.
    std::string error;
    // The recipe is pasted into a scene as Horn's clip. A bad one must fail the whole scene, and
    // the error must name the object, the field path and the reason.
    auto scene = content.build_scene_from_json(
        engine, "T",
        nlohmann::json::parse(
            std::string(R"({"objects": [{"name": "Horn", "components": [{"type": "AudioSource", "clip": )") + c.clip +
            "}]}]}"),
        "horn.json", &error);
    EXPECT_EQ(scene, nullptr) << c.clip;
    EXPECT_NE(error.find("Horn"), std::string::npos) << error;
    EXPECT_NE(error.find("AudioSource.clip"), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace mm::test
