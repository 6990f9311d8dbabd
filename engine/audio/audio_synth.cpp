// Sound synthesis for AudioClip recipes. Everything is a pure function of the recipe and the
// sample rate, so the same clip always sounds the same (and tests can compare buffers).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "engine/audio/audio_clip.hpp"

namespace mm {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kAttack = 0.005;   // s: fade-in that keeps a start from clicking
constexpr double kRelease = 0.010;  // s: fade-out at the end
constexpr double kSnap = 0.0005;    // s: fade-in of sounds that die away at once (clicks, chirps)

// xorshift32: deterministic white noise in [-1, 1].
struct Noise {
  explicit Noise(int seed) : state(static_cast<std::uint32_t>(seed) * 2654435761u + 0x9E3779B9u) {
    if (state == 0) state = 1;
  }
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483647.5f - 1.0f;
  }
  std::uint32_t state;
};

// Linear fade in and out, each at most a quarter of the sound.
double edges(double t, double length, double attack = kAttack) {
  double a = std::min(attack, length / 4), r = std::min(kRelease, length / 4);
  double g = 1.0;
  if (t < a) g = t / a;
  if (t > length - r) g = std::min(g, std::max(0.0, (length - t) / r));
  return g;
}

// Phase of a linear glide from f0 to f1 over `length` seconds, at time t.
double glide_phase(double t, double f0, double f1, double length) {
  return kTwoPi * (f0 * t + (f1 - f0) * t * t / (2.0 * length));
}

double engine_hum(double t, double f, int harmonics, double throb) {
  double sum = 0.0, norm = 0.0;
  for (int k = 1; k <= harmonics + 1; ++k) {
    sum += std::sin(kTwoPi * k * f * t) / k;
    norm += 1.0 / k;
  }
  double wobble = 1.0 + 0.15 * std::sin(kTwoPi * throb * t);
  return sum / norm * wobble / 1.15;
}

// The frequency nearest to f that completes whole cycles in `length`: a seamless loop.
double whole_cycles(double f, double length) { return std::max(1.0, std::round(f * length)) / length; }

std::vector<float> resample(const std::vector<float>& in, int from_rate, int to_rate) {
  if (from_rate == to_rate || in.empty()) return in;
  auto n = static_cast<std::size_t>(std::llround(static_cast<double>(in.size()) * to_rate / from_rate));
  std::vector<float> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    double x = static_cast<double>(i) * from_rate / to_rate;
    auto a = static_cast<std::size_t>(x);
    std::size_t b = std::min(a + 1, in.size() - 1);
    a = std::min(a, in.size() - 1);
    double f = x - static_cast<double>(a);
    out[i] = static_cast<float>(in[a] * (1.0 - f) + in[b] * f);
  }
  return out;
}

}  // namespace

std::vector<float> AudioClip::render_samples(int sample_rate) const {
  if (sample_rate <= 0) throw std::invalid_argument("AudioClip::render_samples: the sample rate must be above 0");
  if (kind == ClipKind::None) return {};
  if (kind == ClipKind::Samples) return resample(*samples_, sample_rate_, sample_rate);

  const double len = duration;
  const auto n = static_cast<std::size_t>(std::llround(len * sample_rate));
  std::vector<float> out(n);
  Noise noise(seed);
  const double f0 = frequency, f1 = frequency2;
  const double hum = whole_cycles(f0, len), throb = whole_cycles(6.0, len);
  std::vector<float> chord = notes;
  if (chord.empty()) chord = {frequency, frequency * 1.25f, frequency * 1.5f};

  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    double s = 0.0;
    switch (kind) {
      case ClipKind::Tone: s = std::sin(kTwoPi * f0 * t) * edges(t, len); break;
      case ClipKind::Noise: s = noise.next() * edges(t, len); break;
      case ClipKind::Sweep: s = std::sin(glide_phase(t, f0, f1, len)) * edges(t, len); break;
      case ClipKind::Chirp:
        s = std::sin(glide_phase(t, f0, f1, len)) * std::exp(-5.0 * t / len) * edges(t, len, kSnap);
        break;
      case ClipKind::Click: s = noise.next() * std::exp(-8.0 * t / len) * edges(t, len, kSnap); break;
      case ClipKind::Engine: s = engine_hum(t, hum, harmonics, throb); break;
      case ClipKind::Chord:
        for (float note : chord) s += std::sin(kTwoPi * note * t);
        s = s / static_cast<double>(chord.size()) * edges(t, len);
        break;
      case ClipKind::None:
      case ClipKind::Samples: break;
    }
    out[i] = static_cast<float>(s * volume);
  }
  return out;
}

}  // namespace mm
