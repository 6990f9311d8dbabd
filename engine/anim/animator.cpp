/*
 * Plays one named state at a time with no per-frame step. play stores which state began and at
 * what local time; the read methods work out the rest from the clock when asked, after settle has
 * moved past states that have ended. settle changes current_ and started_ even from const methods,
 * so code that reads those two must call it first. created refuses lists that settle could not
 * follow, and enabling or disabling the component runs or holds the clock.
 */
#include "engine/anim/animator.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"

namespace mm {

namespace {
// current_state returns a reference, so the answer for no state needs a string that outlives the
// call.
const std::string kNoState;
constexpr double kEndSlack = 1e-9;  // seconds: an end reached within rounding counts as reached
}  // namespace

void AnimatorState::describe(TypeBuilder<AnimatorState>& t) {
  t.field("name", &AnimatorState::name)
      .field("length", &AnimatorState::length)
      .field("loop", &AnimatorState::loop)
      .field("next", &AnimatorState::next);
}

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("states", &Animator::states)
      .field("default_state", &Animator::default_state)
      .property("speed", &Animator::speed, &Animator::set_speed)
      .property("state", &Animator::state_property, &Animator::set_state_property)
      .op("Play", &Animator::Play);
}

int Animator::index_of(std::string_view state) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state) return static_cast<int>(i);
  return -1;
}

double Animator::local_now() const { return clock_.now(engine().time().time); }

void Animator::settle() const {
  // Without a cycle of non-looping states (created() refuses one) this ends within
  // states.size() hops; the bound also covers lists built in code.
  for (std::size_t hops = 0; current_ >= 0 && hops <= states.size(); ++hops) {
    const AnimatorState& s = states[static_cast<std::size_t>(current_)];
    if (s.loop || s.next.empty()) return;
    double length = std::max(s.length, 1e-6);
    double now = local_now();
    if (now - started_ + kEndSlack < length) return;
    int next = index_of(s.next);
    if (next < 0) return;
    // The next state starts where this one ended, not at the time of the read, so late reads lose
    // nothing: Kick (0.8 s, next Idle) started at 10.0 and read at 11.0 gives Idle started at
    // 10.8, already 0.2 s in.
    started_ += length;
    current_ = next;
  }
}

void Animator::play(std::string_view state) {
  int i = index_of(state);
  if (i < 0) {
    warn_unknown(state);
    return;
  }
  // Must come before the comparison: a Kick that has ended and passed to Idle would otherwise
  // still count as current, and a new request for Kick would be ignored. A one-shot without a next
  // state stays current after its end, so asking for it again does not restart it.
  settle();
  if (i == current_) return;
  current_ = i;
  started_ = local_now();
}

void Animator::warn_unknown(std::string_view state) {
  if (std::find(warned_.begin(), warned_.end(), state) != warned_.end()) return;
  warned_.emplace_back(state);
  std::string names;
  for (const auto& s : states) names += (names.empty() ? "" : ", ") + s.name;
  engine().log().warningf("Animator on '{}': no state '{}' (states: {})", object().path(), state,
                          names.empty() ? "none" : names);
}

const std::string& Animator::current_state() const {
  settle();
  return current_ < 0 ? kNoState : states[static_cast<std::size_t>(current_)].name;
}

double Animator::state_time() const {
  settle();
  if (current_ < 0) return 0.0;
  double t = local_now() - started_;
  const AnimatorState& s = states[static_cast<std::size_t>(current_)];
  return s.loop ? t : std::min(t, s.length);
}

double Animator::normalized_time() const {
  // state_time settles first, so current_ below is the state this time belongs to.
  double t = state_time();
  if (current_ < 0) return 0.0;
  return t / std::max(states[static_cast<std::size_t>(current_)].length, 1e-6);
}

bool Animator::state_finished() const {
  settle();
  if (current_ < 0) return false;
  const AnimatorState& s = states[static_cast<std::size_t>(current_)];
  return !s.loop && local_now() - started_ + kEndSlack >= s.length;
}

void Animator::set_speed(float speed) {
  speed_ = std::max(0.0f, speed);
  // The clock banks the time run so far before it takes the new rate, so the pose does not jump: 2
  // s at speed 1 and then 2 s at 0.5 read as 3 s.
  clock_.set_rate(engine().time().time, speed_);
}

void Animator::created() {
  for (std::size_t i = 0; i < states.size(); ++i) {
    const AnimatorState& s = states[i];
    if (s.name.empty()) throw std::runtime_error("state " + std::to_string(i) + " has no name");
    if (!(s.length > 0.0)) throw std::runtime_error("state '" + s.name + "': length must be above 0 seconds");
    // index_of returns the first match, so a second entry of the same name gets a lower index than
    // its own.
    if (index_of(s.name) != static_cast<int>(i)) throw std::runtime_error("state '" + s.name + "' is listed twice");
    if (!s.next.empty() && index_of(s.next) < 0)
      throw std::runtime_error("state '" + s.name + "': next state '" + s.next + "' is not in the list");
  }
  if (!default_state.empty() && index_of(default_state) < 0)
    throw std::runtime_error("default_state '" + default_state + "' is not in the list");
  // A ring of non-looping states would never settle on one.
  for (std::size_t i = 0; i < states.size(); ++i) {
    int at = static_cast<int>(i);
    // A chain without a ring ends within states.size() states, so following one more link proves a
    // repeat. With A to B to A, the third link (hop 2) throws.
    for (std::size_t hop = 0; at >= 0 && hop <= states.size(); ++hop) {
      const AnimatorState& s = states[static_cast<std::size_t>(at)];
      if (s.loop || s.next.empty()) break;
      at = index_of(s.next);
      if (hop == states.size())
        throw std::runtime_error("state '" + states[i].name + "': its next states loop without a looping state");
    }
  }
}

void Animator::on_enable() {
  double now = engine().time().time;
  clock_.set_rate(now, speed_);
  clock_.run(now);
  if (default_state.empty()) return;
  int i = index_of(default_state);
  if (i < 0) {
    warn_unknown(default_state);
    return;
  }
  // Set directly because play would leave the default state running if it were already current;
  // here it has to restart from 0.
  current_ = i;
  started_ = local_now();
}

void Animator::on_disable() { clock_.hold(engine().time().time); }

}  // namespace mm
