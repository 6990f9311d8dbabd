/*
 * Compares the health bar's fill with that of the previous frame and plays a sound when it has
 * dropped, with a minimum gap between plays.
 */
#include "enemies/HurtSound.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/widgets.hpp"

namespace mm {

namespace {
constexpr double kMinGap = 0.35;  // s of game time between two hit sounds
}  // namespace

void HurtSound::start() {
  if (!bar) bar = object().get_component<Image>();
  if (!bar) log().warningf("{}: HurtSound.bar: no health bar image here or given; no hit is heard", object().path());
  if (!sound) log().warningf("{}: HurtSound.sound: no sound source; no hit is heard", object().path());
  if (const Image* b = bar.get()) last_fill_ = b->fill();
}

void HurtSound::update() {
  const Image* b = bar.get();
  if (!b) return;
  const float fill = b->fill();
  const bool lost = fill < last_fill_;
  // Stored before the gap test, so a loss inside the gap is dropped, not played late: after a play
  // at 1.0 s, a loss at 1.2 s stays silent and a new one at 1.4 s is heard.
  last_fill_ = fill;
  if (!lost || time().time - last_played_ < kMinGap) return;
  if (AudioSource* s = sound.get(); s && s->live()) {
    s->Play();
    last_played_ = time().time;
  }
}

void HurtSound::describe(TypeBuilder<HurtSound>& t) {
  t.field("bar", &HurtSound::bar).field("sound", &HurtSound::sound);
}

}  // namespace mm
