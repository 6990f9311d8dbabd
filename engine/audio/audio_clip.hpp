#pragma once
// AudioClip: what a sound source plays. Either a synthesis recipe from a scene file,
//   "clip": {"kind": "tone", "frequency": 440, "duration": 0.2, "volume": 0.8}
// or a buffer of samples made in code (AudioClip::from_samples). render_samples() gives
// float mono samples in [-1, 1]; the same recipe always gives the same samples.
//
// Kinds and the fields they read (Hz, seconds, volume = peak amplitude 0..1):
//   tone    sine at frequency
//   noise   white noise (seed)
//   sweep   sine gliding from frequency to frequency2
//   chirp   short sweep from frequency to frequency2 that dies away
//   click   very short noise burst that dies away (seed)
//   engine  hum at frequency with `harmonics` overtones and a slow throb; whole cycles fit
//           the duration, so it loops without a seam
//   chord   sines at `notes` (Hz), or a major triad on frequency when notes is empty
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/data/codec.hpp"

namespace mm {

enum class ClipKind { None, Tone, Noise, Sweep, Chirp, Click, Engine, Chord, Samples };
const char* to_string(ClipKind kind);
std::optional<ClipKind> clip_kind_named(std::string_view name);  // recipe kinds only

class AudioClip {
 public:
  ClipKind kind = ClipKind::None;  // None: no clip (a source without one plays nothing)
  float frequency = 440.0f;        // Hz
  float frequency2 = 880.0f;       // Hz: end of a sweep or chirp
  double duration = 0.2;           // seconds
  float volume = 0.8f;             // peak amplitude, 0..1
  int harmonics = 3;               // engine: overtones above the fundamental, 0..16
  std::vector<float> notes;        // chord: Hz
  int seed = 0;                    // noise, click

  static AudioClip from_samples(std::vector<float> samples, int sample_rate);

  bool empty() const { return kind == ClipKind::None; }
  // Seconds at pitch 1; 0 for no clip.
  double length() const;
  // Mono samples at sample_rate (Hz, above 0): round(length * rate) of them. Throws
  // std::invalid_argument for a rate of 0 or less.
  std::vector<float> render_samples(int sample_rate) const;
  // Equal recipes (or the same buffer) give equal keys: backends cache rendered sounds by it.
  std::size_t key() const;

  friend bool operator==(const AudioClip& a, const AudioClip& b);

 private:
  std::shared_ptr<const std::vector<float>> samples_;  // Samples only
  int sample_rate_ = 0;
};

// Scene files: null for no clip, or a recipe object. Unknown fields, an unknown kind and
// values out of range are errors naming the field.
template <>
struct Codec<AudioClip> {
  static const char* type_name() { return "sound recipe"; }
  static void read(AudioClip& out, const nlohmann::json& v, const ResolveContext& ctx);
  static nlohmann::json write(const AudioClip& clip);
};

}  // namespace mm
