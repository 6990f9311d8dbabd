#pragma once
// Paces a windowed frame loop to the display's refresh when the swap does not wait for it
// (vsync off, or ignored, as a software renderer does): after each presented frame it says how
// long to sleep so that frames start one refresh interval apart. When the swap does wait, or a
// frame ran longer than the interval, the answer is 0 and the schedule starts again from now
// (a slow frame is not made up for with a burst of fast ones). Uncapped, it never sleeps (for
// measuring). Times are in seconds on any steady clock the caller reads.
#include <algorithm>

namespace mm {

class FramePacer {
 public:
  // refresh_hz <= 0 (unknown) counts as 60.
  explicit FramePacer(double refresh_hz, bool uncapped = false)
      : interval_(1.0 / (refresh_hz > 0.0 ? refresh_hz : 60.0)), uncapped_(uncapped) {}

  double interval() const { return interval_; }
  bool uncapped() const { return uncapped_; }

  // Called once a frame after it was presented, with the time then; returns the seconds to
  // sleep before the next frame begins.
  double sleep_after_present(double now) {
    if (uncapped_) return 0.0;
    if (!started_) {
      started_ = true;
      next_ = now + interval_;
      return 0.0;
    }
    const double wait = next_ - now;
    if (wait <= 0.0) {  // late (or the swap waited): the next frame is due one interval from now
      next_ = now + interval_;
      return 0.0;
    }
    next_ += interval_;
    return std::min(wait, interval_);
  }

 private:
  double interval_;
  bool uncapped_;
  bool started_ = false;
  double next_ = 0.0;  // when the next frame is due to begin
};

}  // namespace mm
