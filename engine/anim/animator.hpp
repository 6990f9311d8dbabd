#pragma once
// Animator: a character's named states (walk, attack, kick, ...), one playing at a time.
//
//   { "type": "Animator", "default_state": "Idle",
//     "states": [ {"name": "Idle", "length": 2.0},
//                 {"name": "Kick", "length": 0.8, "loop": false, "next": "Idle"} ] }
//
// Requesting the state that is playing leaves it where it is; another state starts from 0.
// An unknown state logs one warning per name and changes nothing. Times run on game time
// while the animator is live (see anim.hpp).
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/local_clock.hpp"
#include "engine/core/component.hpp"

namespace mm {

template <class T>
class TypeBuilder;

struct AnimatorState {
  std::string name;
  double length = 1.0;  // seconds at speed 1; above 0
  bool loop = true;
  std::string next;  // non-looping only: the state that follows at its end ("" holds the last pose)

  static void describe(TypeBuilder<AnimatorState>& t);
};

class Animator : public Component {
 public:
  std::vector<AnimatorState> states;
  std::string default_state;  // played from 0 each time the animator becomes live ("" keeps the state)

  void Play(const std::string& state) { play(state); }
  void play(std::string_view state);
  bool has_state(std::string_view state) const { return index_of(state) >= 0; }

  // "" before any state was played.
  const std::string& current_state() const;
  // Seconds since the current state started (unwrapped for loops), at the animator's speed.
  double state_time() const;
  // state_time / length: grows past 1 for loops (whole loops done), stops at 1 otherwise.
  double normalized_time() const;
  // A non-looping state that has run its length and has no next state.
  bool state_finished() const;

  float speed() const { return speed_; }
  void set_speed(float speed);  // ratio; 0 holds the pose, negative counts as 0

  void created() override;  // checks the state list
  void on_enable() override;
  void on_disable() override;

  static void describe(TypeBuilder<Animator>& t);

 private:
  int index_of(std::string_view state) const;
  double local_now() const;
  // Follows `next` links past states that have ended (read-time catch-up, no stepping).
  void settle() const;
  std::string state_property() const { return current_state(); }
  void set_state_property(std::string state) { play(state); }
  void warn_unknown(std::string_view state);

  float speed_ = 1.0f;
  LocalClock clock_;
  mutable int current_ = -1;
  mutable double started_ = 0.0;  // local time the current state started
  std::vector<std::string> warned_;
};

}  // namespace mm
