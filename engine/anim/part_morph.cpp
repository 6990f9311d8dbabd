/*
 * Blends each part's local pose from one list to another over a duration. Play marks the start on
 * the local clock and applies the first pose; update then turns the elapsed time into a fraction
 * and applies it until the run is done. The state tells a run in progress from one that has ended
 * or was stopped, and finished may already be true before update has set the last pose.
 */
#include "engine/anim/part_morph.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"

namespace mm {

namespace {
constexpr double kEndSlack = 1e-9;  // seconds: an end reached within rounding counts as reached

// Keeps 0, 0.5 and 1 where they are and flattens both ends: a quarter of the time gives 0.0625 *
// 2.5 = 0.156 of the way.
double smoothstep(double f) { return f * f * (3.0 - 2.0 * f); }
}  // namespace

void PartPose::describe(TypeBuilder<PartPose>& t) {
  t.field("position", &PartPose::position).field("rotation", &PartPose::rotation).field("scale", &PartPose::scale);
}

void PartMorph::describe(TypeBuilder<PartMorph>& t) {
  t.field("parts", &PartMorph::parts)
      .field("from", &PartMorph::from)
      .field("to", &PartMorph::to)
      .field("duration", &PartMorph::duration)
      .field("play_on_enable", &PartMorph::play_on_enable)
      .field("loop", &PartMorph::loop)
      .op("Play", &PartMorph::Play)
      .op("Stop", &PartMorph::Stop);
}

double PartMorph::local_now() const { return clock_.now(engine().time().time); }

double PartMorph::elapsed() const { return state_ == State::Idle ? 0.0 : local_now() - started_; }

bool PartMorph::finished() const {
  if (state_ == State::Done) return true;
  return state_ == State::Playing && !loop && elapsed() + kEndSlack >= duration;
}

bool PartMorph::playing() const { return state_ == State::Playing && !finished(); }

double PartMorph::progress() const {
  if (state_ == State::Idle) return 0.0;
  if (finished()) return 1.0;
  double d = std::max(duration, 1e-6);
  double t = elapsed();
  // A loop keeps only the part of the current round: 5 s into a 2 s morph is 1 / 2 = 0.5.
  return loop ? std::fmod(t, d) / d : std::clamp(t / d, 0.0, 1.0);
}

void PartMorph::Play() {
  check_poses();
  if (live()) clock_.run(engine().time().time);  // a hidden morph waits at its first pose
  started_ = local_now();
  state_ = State::Playing;
  apply(0.0);
}

void PartMorph::Stop() {
  // A run whose time is up but which update has not yet seen becomes Done, so finished stays true;
  // one cut short becomes Idle, and its elapsed time and progress read 0.
  if (state_ == State::Playing) state_ = finished() ? State::Done : State::Idle;
}

void PartMorph::update() {
  if (state_ != State::Playing) return;
  bool done = finished();
  // When the time is up progress is exactly 1, so a long frame that overshoots the end still lands
  // on the last pose.
  apply(progress());
  if (done) state_ = State::Done;  // the last pose is set once; the parts are free after it
}

void PartMorph::apply(double fraction) {
  double s = smoothstep(std::clamp(fraction, 0.0, 1.0));
  std::size_t n = std::min({parts.size(), from.size(), to.size()});
  for (std::size_t i = 0; i < n; ++i) {
    SceneObject* part = parts[i].get();
    if (!part) continue;
    part->set_local_position(glm::mix(from[i].position, to[i].position, static_cast<float>(s)));
    part->set_local_rotation(glm::slerp(from[i].rotation, to[i].rotation, static_cast<float>(s)));
    if (from[i].scale != glm::vec3(1.0f) || to[i].scale != glm::vec3(1.0f))
      part->set_local_scale(glm::mix(from[i].scale, to[i].scale, static_cast<float>(s)));
  }
}

void PartMorph::check_poses() {
  if (warned_ || (from.size() >= parts.size() && to.size() >= parts.size())) return;
  warned_ = true;
  engine().log().warningf("PartMorph on '{}': {} parts but {} 'from' and {} 'to' poses; only the first {} parts move",
                          object().path(), parts.size(), from.size(), to.size(),
                          std::min({parts.size(), from.size(), to.size()}));
}

void PartMorph::created() {
  // Written as a negated comparison so that a NaN duration is refused too.
  if (!(duration > 0.0)) throw std::runtime_error("duration must be above 0 seconds");
  check_poses();
}

void PartMorph::on_enable() {
  // Without play_on_enable the clock only resumes, so a morph held halfway carries on from there.
  if (play_on_enable) Play();
  else clock_.run(engine().time().time);
}

void PartMorph::on_disable() { clock_.hold(engine().time().time); }

}  // namespace mm
