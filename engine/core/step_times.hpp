#pragma once
// Wall time spent in each step of the engine's frame, for debug views: the frame loop reads a
// steady clock once at each step boundary (a dozen reads a frame, a few more per physics
// step) and the sums of a frame join a rolling average over the last kWindow frames.
// Modules may add their own share of a step (navigation adds the agents' time, which is
// also inside the per-frame behaviours).
#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>

namespace mm {

class StepTimes {
 public:
  using Clock = std::chrono::steady_clock;
  enum Step : int {
    Input,
    Starts,
    FixedUpdates,    // behaviours' physics steps
    PhysicsWorld,    // systems' physics steps (the physics world)
    PhysicsReports,  // trigger and collision reports
    Updates,         // behaviours' per-frame steps
    Navigation,      // the agents' share of the behaviours' steps (mostly Updates)
    Timelines,       // delayed calls and sequences
    Late,            // late steps of behaviours and systems (cameras, sound)
    Destroy,
    Load,
    Render,
    kCount
  };
  static constexpr int kWindow = 60;  // frames in the rolling average

  static constexpr std::string_view name(Step s) {
    constexpr std::string_view names[kCount] = {"input",   "starts",  "fixed updates", "physics world",
                                                "reports", "updates", "navigation",    "timelines",
                                                "late",    "destroy", "scene load",    "render"};
    return names[s];
  }
  // A step counted inside another one (not added again to the frame's total).
  static constexpr bool nested(Step s) { return s == Navigation; }

  // Adds the time from `since` to now to `s` and returns now: the next step's start.
  Clock::time_point lap(Step s, Clock::time_point since) {
    Clock::time_point now = Clock::now();
    add(s, now - since);
    return now;
  }
  void add(Step s, Clock::duration d) {
    current_[s] += std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
  }

  // Closes the frame: its sums join the window and the oldest frame leaves it.
  void end_frame() {
    for (int s = 0; s < kCount; ++s) {
      sums_[s] += current_[s] - ring_[head_][s];
      ring_[head_][s] = current_[s];
      last_[s] = current_[s];
      current_[s] = 0;
    }
    head_ = (head_ + 1) % kWindow;
    if (filled_ < kWindow) ++filled_;
  }

  // Milliseconds per frame, averaged over the frames in the window (0 before the first).
  double average_ms(Step s) const { return filled_ ? double(sums_[s]) / filled_ * 1e-6 : 0.0; }
  double last_ms(Step s) const { return double(last_[s]) * 1e-6; }  // the last closed frame
  double total_average_ms() const {
    double t = 0.0;
    for (int s = 0; s < kCount; ++s)
      if (!nested(Step(s))) t += average_ms(Step(s));
    return t;
  }
  int frames() const { return filled_; }

 private:
  std::array<std::int64_t, kCount> current_{};  // nanoseconds, the frame being measured
  std::array<std::int64_t, kCount> last_{};
  std::array<std::int64_t, kCount> sums_{};
  std::array<std::array<std::int64_t, kCount>, kWindow> ring_{};
  int head_ = 0;
  int filled_ = 0;
};

// Adds the time of a scope to one step (2 clock reads).
class StepTimer {
 public:
  StepTimer(StepTimes& times, StepTimes::Step step) : times_(times), step_(step), start_(StepTimes::Clock::now()) {}
  ~StepTimer() { times_.add(step_, StepTimes::Clock::now() - start_); }
  StepTimer(const StepTimer&) = delete;
  StepTimer& operator=(const StepTimer&) = delete;

 private:
  StepTimes& times_;
  StepTimes::Step step_;
  StepTimes::Clock::time_point start_;
};

}  // namespace mm
