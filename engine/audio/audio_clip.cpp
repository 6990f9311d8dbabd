/*
 * Implements the value side of a clip: building it, measuring it, comparing and hashing it, and
 * converting it to and from JSON. Codec::read() makes recipe clips and from_samples() makes buffer
 * clips, and the other functions branch on that split. A recipe is identified by its fields, a
 * buffer by its shared pointer and rate. A new recipe field therefore has to go into both key()
 * and operator==, or different sounds could share a cache key or compare equal.
 */
#include "engine/audio/audio_clip.hpp"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "engine/data/json_object.hpp"

namespace mm {

namespace {

// The kinds a recipe may name (not None or Samples).
constexpr EnumName<ClipKind> kKindNames[] = {
    {ClipKind::Tone, "tone"},   {ClipKind::Noise, "noise"},   {ClipKind::Sweep, "sweep"}, {ClipKind::Chirp, "chirp"},
    {ClipKind::Click, "click"}, {ClipKind::Engine, "engine"}, {ClipKind::Chord, "chord"},
};
constexpr EnumCodec<ClipKind> kKinds{kKindNames};
// The field names a recipe may contain; one that read() handles must be listed here too, since
// unknown fields are errors.
constexpr const char* kFields[] = {"kind",   "frequency", "frequency2", "duration",
                                   "volume", "harmonics", "notes",      "seed"};

// Seconds, when a recipe leaves the duration out.
double default_duration(ClipKind kind) {
  switch (kind) {
    case ClipKind::Noise:
    case ClipKind::Sweep: return 0.5;
    case ClipKind::Chirp: return 0.15;
    case ClipKind::Click: return 0.03;
    case ClipKind::Engine: return 1.0;
    case ClipKind::Chord: return 0.6;
    default: return 0.2;
  }
}

// Mixes one value into the running hash. The shifted copies of h make order matter, so notes 440,
// 550 and 550, 440 normally hash differently.
void hash_in(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }

}  // namespace

const char* to_string(ClipKind kind) {
  // These two kinds are not in kKindNames, so they are answered before the table lookup.
  if (kind == ClipKind::None) return "none";
  if (kind == ClipKind::Samples) return "samples";
  return kKinds.name(kind);
}

std::optional<ClipKind> clip_kind_named(std::string_view name) { return kKinds.find(name); }

AudioClip AudioClip::from_samples(std::vector<float> samples, int sample_rate) {
  // A positive rate also keeps the divisions here and in length() away from zero.
  if (sample_rate <= 0) throw std::invalid_argument("AudioClip::from_samples: the sample rate must be above 0");
  AudioClip c;
  c.kind = ClipKind::Samples;
  // For example, 22050 samples at 44100 Hz last 0.5 s.
  c.duration = static_cast<double>(samples.size()) / sample_rate;
  c.volume = 1.0f;
  c.sample_rate_ = sample_rate;
  // Copies of the clip share this one immutable buffer, which is why its address can stand for its
  // content in key() and operator==.
  c.samples_ = std::make_shared<const std::vector<float>>(std::move(samples));
  return c;
}

double AudioClip::length() const {
  if (kind == ClipKind::None) return 0.0;
  // Counted from the buffer, because duration is a public field that may have been changed since.
  if (kind == ClipKind::Samples) return static_cast<double>(samples_->size()) / sample_rate_;
  return duration;
}

std::size_t AudioClip::key() const {
  std::size_t h = std::hash<int>{}(static_cast<int>(kind));
  if (kind == ClipKind::Samples) {
    hash_in(h, std::hash<const void*>{}(samples_.get()));
    hash_in(h, static_cast<std::size_t>(sample_rate_));
    return h;
  }
  for (float f : {frequency, frequency2, volume}) hash_in(h, std::hash<float>{}(f));
  hash_in(h, std::hash<double>{}(duration));
  hash_in(h, static_cast<std::size_t>(harmonics));
  hash_in(h, static_cast<std::size_t>(seed));
  for (float n : notes) hash_in(h, std::hash<float>{}(n));
  return h;
}

bool operator==(const AudioClip& a, const AudioClip& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == ClipKind::None) return true;
  // Two separate buffers holding the same samples are not equal.
  if (a.kind == ClipKind::Samples) return a.samples_ == b.samples_ && a.sample_rate_ == b.sample_rate_;
  return a.frequency == b.frequency && a.frequency2 == b.frequency2 && a.duration == b.duration &&
         a.volume == b.volume && a.harmonics == b.harmonics && a.notes == b.notes && a.seed == b.seed;
}

void Codec<AudioClip>::read(AudioClip& out, const nlohmann::json& v, const ResolveContext&) {
  auto o = JsonObject::or_null(v, "a sound recipe", R"({"kind": ...})", kFields);
  if (!o) {
    out = AudioClip();
    return;
  }
  // Filled as a local and moved out at the end, so a read that throws leaves the target clip as it
  // was.
  AudioClip c;
  c.kind = o->read_required("kind", kKinds);
  // Needs the kind, and must come before the duration field is read so that a given value
  // overrides it.
  c.duration = default_duration(c.kind);
  auto hz = [](const nlohmann::json& f) { return static_cast<float>(number_in(f, 1.0, 20000.0)); };
  o->with("frequency", [&](const nlohmann::json& f) { c.frequency = hz(f); });
  o->with("frequency2", [&](const nlohmann::json& f) { c.frequency2 = hz(f); });
  o->with("duration", [&](const nlohmann::json& d) { c.duration = number_in(d, 0.001, 600.0); });
  o->with("volume", [&](const nlohmann::json& d) { c.volume = static_cast<float>(number_in(d, 0.0, 1.0)); });
  o->with("harmonics", [&](const nlohmann::json& h) { c.harmonics = whole_in(h, 0, 16); });
  o->with("seed", [&](const nlohmann::json& n) {
    c.seed = whole_in(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  });
  // Each note gets the same 1 to 20000 Hz check as frequency. An empty list is accepted and
  // renders as the triad on frequency.
  o->with("notes", [&](const nlohmann::json& n) {
    if (!n.is_array()) field_expected("a list of frequencies (Hz)", n);
    for (std::size_t i = 0; i < n.size(); ++i)
      JsonObject::about("entry " + std::to_string(i), [&] { c.notes.push_back(hz(n[i])); });
  });
  out = std::move(c);
}

nlohmann::json Codec<AudioClip>::write(const AudioClip& c) {
  if (c.empty()) return nullptr;
  nlohmann::json o = {{"kind", to_string(c.kind)}, {"duration", c.length()}};
  // A buffer is only described by kind and duration; its samples are not written, and read() knows
  // no such kind.
  if (c.kind == ClipKind::Samples) return o;
  o["frequency"] = c.frequency;
  o["volume"] = c.volume;
  // From here on a field is written only for kinds whose synthesis uses it, so a seed of 7 set on
  // a tone is not saved.
  if (c.kind == ClipKind::Sweep || c.kind == ClipKind::Chirp) o["frequency2"] = c.frequency2;
  if (c.kind == ClipKind::Engine) o["harmonics"] = c.harmonics;
  if (c.kind == ClipKind::Noise || c.kind == ClipKind::Click) o["seed"] = c.seed;
  if (c.kind == ClipKind::Chord) o["notes"] = c.notes;
  return o;
}

}  // namespace mm
