#include "engine/audio/audio_clip.hpp"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace mm {

namespace {

struct KindInfo {
  ClipKind kind;
  const char* name;
  double default_duration;  // seconds, when a recipe leaves it out
};
constexpr KindInfo kKinds[] = {
    {ClipKind::Tone, "tone", 0.2},   {ClipKind::Noise, "noise", 0.5},   {ClipKind::Sweep, "sweep", 0.5},
    {ClipKind::Chirp, "chirp", 0.15}, {ClipKind::Click, "click", 0.03}, {ClipKind::Engine, "engine", 1.0},
    {ClipKind::Chord, "chord", 0.6},
};
constexpr const char* kKindList = "tone, noise, sweep, chirp, click, engine, chord";
constexpr const char* kFields[] = {"kind", "frequency", "frequency2", "duration", "volume", "harmonics", "notes", "seed"};

const KindInfo* kind_info(ClipKind kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

double number_in(const nlohmann::json& v, const char* field, double low, double high) {
  if (!v.is_number()) throw FieldError(std::string(field) + ": expected a number, found " + json_kind(v));
  double d = v.get<double>();
  if (!(d >= low && d <= high))
    throw FieldError(std::string(field) + ": expected " + std::to_string(low) + " to " + std::to_string(high) +
                     ", found " + v.dump());
  return d;
}

void hash_in(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }

}  // namespace

const char* to_string(ClipKind kind) {
  if (kind == ClipKind::None) return "none";
  if (kind == ClipKind::Samples) return "samples";
  return kind_info(kind)->name;
}

std::optional<ClipKind> clip_kind_named(std::string_view name) {
  for (const auto& k : kKinds)
    if (name == k.name) return k.kind;
  return std::nullopt;
}

AudioClip AudioClip::from_samples(std::vector<float> samples, int sample_rate) {
  if (sample_rate <= 0) throw std::invalid_argument("AudioClip::from_samples: the sample rate must be above 0");
  AudioClip c;
  c.kind = ClipKind::Samples;
  c.duration = static_cast<double>(samples.size()) / sample_rate;
  c.volume = 1.0f;
  c.sample_rate_ = sample_rate;
  c.samples_ = std::make_shared<const std::vector<float>>(std::move(samples));
  return c;
}

double AudioClip::length() const {
  if (kind == ClipKind::None) return 0.0;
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
  if (a.kind == ClipKind::Samples) return a.samples_ == b.samples_ && a.sample_rate_ == b.sample_rate_;
  return a.frequency == b.frequency && a.frequency2 == b.frequency2 && a.duration == b.duration &&
         a.volume == b.volume && a.harmonics == b.harmonics && a.notes == b.notes && a.seed == b.seed;
}

void Codec<AudioClip>::read(AudioClip& out, const nlohmann::json& v, const ResolveContext&) {
  if (v.is_null()) {
    out = AudioClip();
    return;
  }
  if (!v.is_object()) field_expected("a sound recipe {\"kind\": ...} or null", v);
  for (auto it = v.begin(); it != v.end(); ++it) {
    bool known = false;
    for (const char* f : kFields) known = known || it.key() == f;
    if (!known)
      throw FieldError("unknown field '" + it.key() +
                       "' of a sound recipe (fields: kind, frequency, frequency2, duration, volume, harmonics, notes, seed)");
  }
  if (!v.contains("kind") || !v["kind"].is_string())
    throw FieldError(std::string("kind: expected one of ") + kKindList);
  auto kind = clip_kind_named(v["kind"].get<std::string>());
  if (!kind) throw FieldError(std::string("kind: expected one of ") + kKindList + ", found " + v["kind"].dump());
  AudioClip c;
  c.kind = *kind;
  c.duration = kind_info(*kind)->default_duration;
  if (v.contains("frequency")) c.frequency = static_cast<float>(number_in(v["frequency"], "frequency", 1.0, 20000.0));
  if (v.contains("frequency2")) c.frequency2 = static_cast<float>(number_in(v["frequency2"], "frequency2", 1.0, 20000.0));
  if (v.contains("duration")) c.duration = number_in(v["duration"], "duration", 0.001, 600.0);
  if (v.contains("volume")) c.volume = static_cast<float>(number_in(v["volume"], "volume", 0.0, 1.0));
  if (v.contains("harmonics")) {
    if (!v["harmonics"].is_number_integer()) throw FieldError("harmonics: expected a whole number 0 to 16");
    c.harmonics = static_cast<int>(number_in(v["harmonics"], "harmonics", 0, 16));
  }
  if (v.contains("seed")) {
    if (!v["seed"].is_number_integer()) throw FieldError("seed: expected a whole number");
    c.seed = v["seed"].get<int>();
  }
  if (v.contains("notes")) {
    const auto& n = v["notes"];
    if (!n.is_array()) throw FieldError("notes: expected a list of frequencies (Hz), found " + json_kind(n));
    for (std::size_t i = 0; i < n.size(); ++i)
      c.notes.push_back(static_cast<float>(number_in(n[i], ("notes entry " + std::to_string(i)).c_str(), 1.0, 20000.0)));
  }
  out = std::move(c);
}

nlohmann::json Codec<AudioClip>::write(const AudioClip& c) {
  if (c.empty()) return nullptr;
  nlohmann::json o = {{"kind", to_string(c.kind)}, {"duration", c.length()}};
  if (c.kind == ClipKind::Samples) return o;
  o["frequency"] = c.frequency;
  o["volume"] = c.volume;
  if (c.kind == ClipKind::Sweep || c.kind == ClipKind::Chirp) o["frequency2"] = c.frequency2;
  if (c.kind == ClipKind::Engine) o["harmonics"] = c.harmonics;
  if (c.kind == ClipKind::Noise || c.kind == ClipKind::Click) o["seed"] = c.seed;
  if (c.kind == ClipKind::Chord) o["notes"] = c.notes;
  return o;
}

}  // namespace mm
