/*
 * Turns a list of parts away from their rest rotations while an animator is in a listed state.
 * start() records the rest rotations; update() reduces the animator's state and normalized time to
 * one wave value, eases each part's Euler angles toward its swing times that wave, and writes the
 * result. parts, rest_ and current_ are matched by index, so update() moves nothing until start()
 * has filled them.
 */
#include "engine/anim/state_swing.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/data/registry.hpp"

namespace mm {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

void SwingState::describe(TypeBuilder<SwingState>& t) {
  t.field("state", &SwingState::state).field("swing", &SwingState::swing);
}

void StateSwing::describe(TypeBuilder<StateSwing>& t) {
  t.field("animator", &StateSwing::animator)
      .field("parts", &StateSwing::parts)
      .field("states", &StateSwing::states)
      .field("ease", &StateSwing::ease);
}

void StateSwing::created() {
  // The negated comparison also rejects NaN, which ease < 0 would let through.
  if (!(ease >= 0.0)) throw std::runtime_error("ease must not be negative");
  for (const SwingState& s : states)
    if (s.swing.size() != parts.size())
      engine().log().warningf("StateSwing on '{}': state '{}' gives {} swings for {} parts; the rest stay at rest",
                              object().path(), s.state, s.swing.size(), parts.size());
}

void StateSwing::start() {
  rest_.clear();
  // An unset part gets an identity placeholder so later indices stay aligned.
  for (const auto& p : parts) rest_.push_back(p.get() ? p.get()->local_rotation() : glm::quat(1, 0, 0, 0));
  current_.assign(parts.size(), glm::vec3(0.0f));
}

void StateSwing::update() {
  const double dt = time().delta;
  if (dt <= 0.0) return;  // paused: the pose holds
  const Animator* a = animator.get();
  if (!a) {
    playing_ = -1;
    // Forces a fresh lookup once an animator is back, even if its state name is unchanged.
    looked_up_ = false;
  } else if (!looked_up_ || a->current_state() != seen_state_) {
    looked_up_ = true;
    seen_state_ = a->current_state();
    playing_ = -1;
    // There is no break, so the last of several entries with the same name wins.
    for (std::size_t i = 0; i < states.size(); ++i)
      if (states[i].state == seen_state_) playing_ = static_cast<int>(i);
    loops_ = std::any_of(a->states.begin(), a->states.end(),
                         [&](const AnimatorState& st) { return st.name == seen_state_ && st.loop; });
  }
  const SwingState* playing = playing_ >= 0 && std::size_t(playing_) < states.size() ? &states[playing_] : nullptr;
  float wave = 0.0f;
  if (playing) {
    const double t = a->normalized_time();
    // A loop peaks at t = 0.25 and swings opposite at 0.75; a one-shot peaks at 0.5, and the clamp
    // holds it at rest past 1.
    wave = static_cast<float>(loops_ ? std::sin(2.0 * kPi * t) : std::sin(kPi * std::min(t, 1.0)));
  }
  const float follow = ease > 0.0 ? static_cast<float>(std::min(1.0, dt / ease)) : 1.0f;
  for (std::size_t i = 0; i < parts.size() && i < rest_.size(); ++i) {
    SceneObject* part = parts[i].get();
    if (!part) continue;
    glm::vec3 target = playing && i < playing->swing.size() ? playing->swing[i] * wave : glm::vec3(0.0f);
    current_[i] += (target - current_[i]) * follow;
    // Built from the rest rotation each time, so turns never accumulate.
    part->set_local_rotation(rest_[i] * quat_from_euler_degrees(current_[i]));
  }
}

}  // namespace mm
