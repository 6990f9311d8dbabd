#pragma once
// A clock that runs on game time only while its owner lets it: animation times are read from
// it, so they freeze with the time scale (game time stops) and while the component is not
// live. Reading is exact at any frame time; nothing has to step it.
namespace mm {

class LocalClock {
 public:
  // Seconds of local time at game time `game_time` (seconds).
  double now(double game_time) const { return running_ ? base_ + (game_time - anchor_) * rate_ : base_; }
  bool running() const { return running_; }
  double rate() const { return rate_; }

  void run(double game_time) {
    if (running_) return;
    anchor_ = game_time;
    running_ = true;
  }
  void hold(double game_time) {
    base_ = now(game_time);
    running_ = false;
  }
  // rate: local seconds per second of game time (an animation's speed).
  void set_rate(double game_time, double rate) {
    base_ = now(game_time);
    anchor_ = game_time;
    rate_ = rate;
  }

 private:
  double base_ = 0.0;
  double anchor_ = 0.0;
  double rate_ = 1.0;
  bool running_ = false;
};

}  // namespace mm
