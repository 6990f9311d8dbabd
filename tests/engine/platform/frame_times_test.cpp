#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/platform.hpp"

namespace mm {
namespace {

TEST(FrameTimeWindow, RateAndMeanComeFromTheSameFrames) {
  struct Case {
    const char* what;
    std::vector<double> frames_ms;
    double mean_ms;
    std::size_t frames;  // in the half-second window (0: not checked)
    double tolerance_ms = 1e-9;
  };
  const Case cases[] = {
      {"steady 60 Hz", std::vector<double>(60, 1000.0 / 60.0), 1000.0 / 60.0, 30},
      {"one frame", {40.0}, 40.0, 1},
      // A stall longer than the window is the window by itself.
      {"after a stall", {10, 10, 10, 800}, 800.0, 1},
      // 20 ms frames after a stall: once they fill half a second, the stall has left.
      {"stall then 20 ms",
       [] {
         std::vector<double> v{800};
         v.insert(v.end(), 25, 20.0);
         return v;
       }(),
       20.0, 25},
      // Alternating 10 and 30 ms: about 20 ms, 50 fps (not the 67 fps mean of 100 and 33).
      {"alternating",
       [] {
         std::vector<double> v;
         for (int i = 0; i < 50; ++i) v.push_back(i % 2 ? 30.0 : 10.0);
         return v;
       }(),
       20.0, 0, 0.5},
  };
  for (const Case& c : cases) {
    FrameTimeWindow w;
    for (double ms : c.frames_ms) w.add(ms);
    EXPECT_NEAR(w.mean_ms(), c.mean_ms, c.tolerance_ms) << c.what;
    if (c.frames) EXPECT_EQ(w.frames(), c.frames) << c.what;
    EXPECT_NEAR(w.fps() * w.mean_ms(), 1000.0, 1e-6) << c.what << ": fps is 1000 / ms";
  }
}

TEST(FrameTimeWindow, ReadsZeroBeforeTheFirstFrameAndIgnoresABackwardClock) {
  FrameTimeWindow w;
  EXPECT_EQ(w.fps(), 0.0);
  EXPECT_EQ(w.mean_ms(), 0.0);
  w.add(-5.0);
  EXPECT_EQ(w.frames(), 0u);
  w.add(25.0);
  EXPECT_DOUBLE_EQ(w.fps(), 40.0);
}

}  // namespace
}  // namespace mm
