/*
 * Blends named clips by weight, with the weights computed on reading instead of stepped. Each
 * track stores the weight its clip had when the current fade began; weight_at moves that value
 * toward 1 for the target and toward 0 for the others as the local clock advances. cross_fade
 * starts a new fade from the weights of that moment, and Play is the same call with no fade. Time
 * and playing queries treat a clip without weight as silent.
 */
#include "engine/anim/simple_animation.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"

namespace mm {

namespace {
const std::string kNoClip;
}

void AnimationClip::describe(TypeBuilder<AnimationClip>& t) {
  t.field("name", &AnimationClip::name).field("length", &AnimationClip::length).field("loop", &AnimationClip::loop);
}

void SimpleAnimation::describe(TypeBuilder<SimpleAnimation>& t) {
  // CrossFade is overloaded; the cast picks the form with one argument, which uses fade_length.
  t.field("clips", &SimpleAnimation::clips)
      .field("default_clip", &SimpleAnimation::default_clip)
      .field("fade_length", &SimpleAnimation::fade_length)
      .op("CrossFade", static_cast<void (SimpleAnimation::*)(const std::string&)>(&SimpleAnimation::CrossFade))
      .op("Play", &SimpleAnimation::Play)
      .op("Stop", &SimpleAnimation::Stop);
}

int SimpleAnimation::index_of(std::string_view clip) const {
  for (std::size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == clip) return static_cast<int>(i);
  return -1;
}

double SimpleAnimation::local_now() const { return clock_.now(engine().time().time); }

void SimpleAnimation::ensure_tracks() const {
  // Resizing on demand keeps tracks_ parallel to clips even when the list is filled after
  // construction; the tracks already there keep their values.
  if (tracks_.size() != clips.size()) tracks_.resize(clips.size());
}

float SimpleAnimation::weight_at(std::size_t clip, double now) const {
  ensure_tracks();
  // With no fade the fraction is 1 at once. Halfway through a 0.3 s fade it is 0.5, so a target
  // that began at 0 and a clip that began at 1 both weigh 0.5.
  double f = fade_ <= 0.0 ? 1.0 : std::clamp((now - fade_start_) / fade_, 0.0, 1.0);
  float from = tracks_[clip].from_weight;
  if (static_cast<int>(clip) == target_) return from + (1.0f - from) * static_cast<float>(f);
  return from * static_cast<float>(1.0 - f);
}

void SimpleAnimation::cross_fade(std::string_view clip, double fade_seconds) {
  int i = index_of(clip);
  if (i < 0) {
    warn_unknown(clip);
    return;
  }
  // A one-shot target that has run its length is no longer playing, so it gets past this test and
  // starts again.
  if (i == target_ && is_playing(clip)) return;
  ensure_tracks();
  double now = local_now();
  // Has to run before target_, fade_start_ and fade_ change, since weight_at still reads the old
  // fade from them. If Idle to Walking is interrupted halfway by a third clip, both fall from 0.5
  // while the new one rises from 0. Overwriting in place is fine because each weight depends only
  // on its own track.
  for (std::size_t c = 0; c < clips.size(); ++c) tracks_[c].from_weight = weight_at(c, now);
  Track& t = tracks_[static_cast<std::size_t>(i)];
  // A clip that is still fading out keeps its start time, so fading back to it continues its
  // motion without a jump.
  if (t.from_weight <= 0.0f || i == target_) t.started = now;  // silent, or a one-shot that ran out
  target_ = i;
  fade_start_ = now;
  fade_ = std::max(0.0, fade_seconds);
  if (fade_ == 0.0)
    for (std::size_t c = 0; c < clips.size(); ++c) tracks_[c].from_weight = static_cast<int>(c) == i ? 1.0f : 0.0f;
}

void SimpleAnimation::Stop() {
  ensure_tracks();
  for (auto& t : tracks_) t.from_weight = 0.0f;
  // With no target and every stored weight at 0, weight_at gives 0 for all clips, and the next
  // cross_fade to any of them starts it from 0.
  target_ = -1;
  fade_ = 0.0;
}

float SimpleAnimation::weight(std::string_view clip) const {
  int i = index_of(clip);
  return i < 0 ? 0.0f : weight_at(static_cast<std::size_t>(i), local_now());
}

double SimpleAnimation::clip_time(std::string_view clip) const {
  int i = index_of(clip);
  if (i < 0) return 0.0;
  double now = local_now();
  // This call also sizes tracks_, which makes the index on the next line valid.
  if (weight_at(static_cast<std::size_t>(i), now) <= 0.0f) return 0.0;
  double t = now - tracks_[static_cast<std::size_t>(i)].started;
  const AnimationClip& c = clips[static_cast<std::size_t>(i)];
  return c.loop ? t : std::min(t, c.length);
}

bool SimpleAnimation::is_playing(std::string_view clip) const {
  int i = index_of(clip);
  if (i < 0) return false;
  double now = local_now();
  if (weight_at(static_cast<std::size_t>(i), now) <= 0.0f) return false;
  const AnimationClip& c = clips[static_cast<std::size_t>(i)];
  // A one-shot stops counting as playing at its end although it keeps its weight, so its last pose
  // can be held.
  return c.loop || now - tracks_[static_cast<std::size_t>(i)].started + 1e-9 < c.length;
}

bool SimpleAnimation::is_playing() const {
  for (const auto& c : clips)
    if (is_playing(c.name)) return true;
  return false;
}

const std::string& SimpleAnimation::target_clip() const {
  return target_ < 0 ? kNoClip : clips[static_cast<std::size_t>(target_)].name;
}

bool SimpleAnimation::fading() const { return fade_ > 0.0 && local_now() - fade_start_ < fade_; }

void SimpleAnimation::warn_unknown(std::string_view clip) {
  if (std::find(warned_.begin(), warned_.end(), clip) != warned_.end()) return;
  warned_.emplace_back(clip);
  std::string names;
  for (const auto& c : clips) names += (names.empty() ? "" : ", ") + c.name;
  engine().log().warningf("SimpleAnimation on '{}': no clip '{}' (clips: {})", object().path(), clip,
                          names.empty() ? "none" : names);
}

void SimpleAnimation::created() {
  for (std::size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].name.empty()) throw std::runtime_error("clip " + std::to_string(i) + " has no name");
    if (!(clips[i].length > 0.0))
      throw std::runtime_error("clip '" + clips[i].name + "': length must be above 0 seconds");
    if (index_of(clips[i].name) != static_cast<int>(i))
      throw std::runtime_error("clip '" + clips[i].name + "' is listed twice");
  }
  if (!(fade_length >= 0.0)) throw std::runtime_error("fade_length must not be negative");
  if (!default_clip.empty() && index_of(default_clip) < 0)
    throw std::runtime_error("default_clip '" + default_clip + "' is not in the list");
}

void SimpleAnimation::on_enable() {
  clock_.run(engine().time().time);
  if (!default_clip.empty()) {
    // Needed before Play, which would return early if the default clip were still the playing
    // target from before the component was disabled.
    Stop();  // starts afresh, as a newly shown object should
    Play(default_clip);
  }
}

// Holding the clock freezes clip times and a running fade alike; without a default clip both go on
// from here when the component is enabled again.
void SimpleAnimation::on_disable() { clock_.hold(engine().time().time); }

}  // namespace mm
