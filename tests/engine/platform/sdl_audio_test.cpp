/*
 * Checks SdlAudioBackend in two ways. The fixture tests construct it with false and pull samples
 * by calling mix themselves, so a voice advances only by the frames asked for and its end can be
 * counted. The SdlAudioDevice tests construct it with true, let SDL pick a driver from
 * SDL_AUDIODRIVER, and watch the sounding count, the reported driver and reason, and stderr. That
 * variable belongs to the whole process and has to be set before the backend is constructed.
 */
#include "engine/platform/sdl_audio.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>
#include <unistd.h>

#include "engine/audio/audio_clip.hpp"

namespace mm {
namespace {

constexpr int kRate = 8000;

AudioClip tone(double seconds, float volume = 0.5f) {
  AudioClip c;
  c.kind = ClipKind::Tone;
  c.frequency = 500.0f;
  c.duration = seconds;
  c.volume = volume;
  return c;
}

struct Peaks {
  float left = 0, right = 0;
};

// Mixes `frames` stereo frames and returns the loudest sample of each channel.
Peaks mix(SdlAudioBackend& b, int frames) {
  // Samples are interleaved, left at 2i and right at 2i + 1, so 400 frames need 800 floats.
  std::vector<float> out(2 * static_cast<std::size_t>(frames));
  b.mix(out.data(), frames);
  Peaks p;
  for (int i = 0; i < frames; ++i) {
    p.left = std::max(p.left, std::fabs(out[2 * i]));
    p.right = std::max(p.right, std::fabs(out[2 * i + 1]));
  }
  return p;
}

class SdlAudioTest : public ::testing::Test {
 protected:
  SdlAudioBackend speaker{false, kRate};
  VoiceStart voice(VoiceId id, const AudioClip& clip) {
    VoiceStart v;
    v.voice = id;
    // Only the address is stored, so pass a named clip that lives as long as the voice sounds, not
    // a temporary.
    v.clip = &clip;
    return v;
  }
};

TEST_F(SdlAudioTest, MixesAVoiceAtItsVolumeUntilTheClipEnds) {
  AudioClip clip = tone(0.1);
  VoiceStart v = voice(1, clip);
  v.volume = 0.5f;
  speaker.start(v);
  EXPECT_NEAR(mix(speaker, 400).left, 0.25f, 0.02f);  // clip peak 0.5 x volume 0.5
  mix(speaker, 400);                                  // 0.1 s at 8 kHz is 800 frames
  EXPECT_EQ(speaker.sounding(), 0u);
  EXPECT_EQ(mix(speaker, 100).left, 0.0f);
}

TEST_F(SdlAudioTest, PitchChangesHowLongTheClipLasts) {
  AudioClip clip = tone(0.1);
  struct Case {
    float pitch;
    // The clip's 800 frames divided by the pitch: 800 / 2.0 = 400 and 800 / 0.5 = 1600.
    int frames_until_done;
  };
  for (Case c : {Case{2.0f, 400}, Case{0.5f, 1600}}) {
    VoiceStart v = voice(1, clip);
    v.pitch = c.pitch;
    speaker.start(v);
    // Brackets the end with ten frames of slack on each side: at pitch 2 the voice still sounds
    // after 390 frames and is gone after 410.
    mix(speaker, c.frames_until_done - 10);
    EXPECT_EQ(speaker.sounding(), 1u) << c.pitch;
    mix(speaker, 20);
    EXPECT_EQ(speaker.sounding(), 0u) << c.pitch;
  }
}

TEST_F(SdlAudioTest, PausedVoicesAreSilentAndResumeWhereTheyWereLoopsGoOn) {
  AudioClip clip = tone(0.05);
  VoiceStart v = voice(7, clip);
  v.loop = true;
  speaker.start(v);
  mix(speaker, 1000);  // two and a half times the clip
  EXPECT_EQ(speaker.sounding(), 1u);
  speaker.pause(7);
  EXPECT_EQ(mix(speaker, 200).left, 0.0f);
  speaker.resume(7);
  EXPECT_GT(mix(speaker, 200).left, 0.3f);
  // A looping voice does not run out, so the count reaches zero only through stop.
  speaker.stop(7);
  EXPECT_EQ(speaker.sounding(), 0u);
}

TEST_F(SdlAudioTest, SpatialVoicesFadeWithDistanceAndPanToTheirSide) {
  AudioClip clip = tone(1.0, 0.8f);
  speaker.set_listener(glm::vec3(0), glm::quat(1, 0, 0, 0));  // facing +Z, +X to the right
  VoiceStart v = voice(3, clip);
  v.spatial = true;
  v.position = {20, 0, 0};  // 20 m to the right: 5 / 20 of the volume
  speaker.start(v);
  Peaks p = mix(speaker, 400);
  EXPECT_GT(p.right, 4.0f * p.left);
  // Panning splits the level so that the squares of both channels add up, hence hypot: 0.8 x 5 /
  // 20 = 0.2 here, and about 0.57 per side once the voice is straight ahead.
  EXPECT_NEAR(std::hypot(p.left, p.right), 0.8f * 0.25f, 0.02f);
  speaker.set_position(3, {0, 0, 2});  // ahead, inside full volume
  p = mix(speaker, 400);
  EXPECT_NEAR(p.left, p.right, 0.01f);
  EXPECT_NEAR(std::hypot(p.left, p.right), 0.8f, 0.03f);
}

TEST_F(SdlAudioTest, SumsVoicesAndClampsTheMix) {
  AudioClip clip = tone(0.2, 1.0f);
  // Three equal tones started together run in step and would add up to 3.0 without the clamp.
  for (VoiceId id = 1; id <= 3; ++id) speaker.start(voice(id, clip));
  std::vector<float> out(800);
  speaker.mix(out.data(), 400);
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  EXPECT_FLOAT_EQ(peak, 1.0f);
}

TEST(SdlAudioDevice, OpensSilentlyWithoutASoundCard) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudioBackend speaker(true);
  EXPECT_EQ(speaker.driver(), "dummy");
  AudioClip clip = tone(0.05);
  VoiceStart v;
  v.voice = 1;
  v.clip = &clip;
  speaker.start(v);  // played on SDL's audio thread; nothing to hear, nothing fails
  // Gives up after about two seconds, so a device that never drains the 0.05 s clip fails the test
  // and does not hang it.
  for (int waited = 0; speaker.sounding() > 0 && waited < 2000; waited += 10) SDL_Delay(10);  // ms
  EXPECT_EQ(speaker.sounding(), 0u) << "the dummy device consumes sound in real time";
}

// Runs `f` with the process's stderr going into a file; returns what was written there.
template <class F>
std::string stderr_of(F f) {
  // Pushes out text buffered earlier, which would otherwise land in the capture.
  std::fflush(stderr);
  char path[] = "/tmp/mm_stderr_XXXXXX";
  int file = mkstemp(path);
  // Redirecting descriptor 2 itself also catches libraries that write to it directly, and the
  // duplicate is what brings the original back.
  int saved = dup(2);
  dup2(file, 2);
  f();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::string text;
  // Descriptor 2 shared this file's offset, so it stands after the written text and must be
  // rewound before reading.
  lseek(file, 0, SEEK_SET);
  char buffer[4096];
  for (ssize_t n; (n = read(file, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
  close(file);
  unlink(path);
  return text;
}

TEST(SdlAudioDevice, WithoutASoundCardItSaysWhyAndTheSoundLibraryPrintsNothing) {
  struct Case {
    const char* driver;  // SDL_AUDIODRIVER, null: unset
    const char* reason;  // part of the reason sound is off
  };
  const Case cases[] = {{nullptr, ""},
                        {"alsa", "SDL_AUDIODRIVER=alsa: "},
                        {"pulseaudio", "SDL_AUDIODRIVER=pulseaudio: "},
                        {"nonsense", "SDL_AUDIODRIVER=nonsense: "},
                        {"dummy", "SDL_AUDIODRIVER is dummy"}};
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // Copied because changing the environment can invalidate the pointer from getenv; later `before`
  // serves only as a null test.
  std::string saved = before ? before : "";
  for (const Case& c : cases) {
    const char* name = c.driver ? c.driver : "(unset)";
    if (c.driver) setenv("SDL_AUDIODRIVER", c.driver, 1);
    else unsetenv("SDL_AUDIODRIVER");
    std::string driver, reason;
    std::string printed = stderr_of([&] {
      SdlAudioBackend speaker(true);
      driver = speaker.driver();
      reason = speaker.off_reason();
    });
    const char* after = std::getenv("SDL_AUDIODRIVER");
    EXPECT_EQ(after ? std::string(after) : "(unset)", c.driver ? c.driver : "(unset)") << name << ": left as it was";
    if (driver != "dummy") {  // this machine plays sound through that driver
      EXPECT_EQ(reason, "") << name << " plays through " << driver;
      continue;
    }
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check.
    EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << name << ": " << reason;
    if (std::string(c.reason).ends_with(": "))
      EXPECT_GT(reason.size(), std::string(c.reason).size()) << name << ": says why: " << reason;
    EXPECT_EQ(printed, "") << name << ": the terminal stays clean";
  }
  if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace mm
