// The frame pacer is driven by given times (no clock is read here): what it answers is the
// sleep that makes frames start one refresh apart.
#include "engine/core/frame_pacer.hpp"

#include <gtest/gtest.h>

namespace mm {
namespace {

TEST(FramePacer, FastFramesSleepTheRestOfTheInterval) {
  FramePacer pacer(50.0);  // 20 ms
  EXPECT_DOUBLE_EQ(pacer.interval(), 0.02);
  EXPECT_DOUBLE_EQ(pacer.sleep_after_present(1.000), 0.0);  // the first frame sets the schedule
  // Each frame takes 5 ms to draw, then sleeps to the next slot: presents at 1.005, 1.025, ...
  double now = 1.000;
  for (int i = 0; i < 5; ++i) {
    now += 0.005;
    const double wait = pacer.sleep_after_present(now);
    EXPECT_NEAR(wait, 0.015, 1e-9) << "frame " << i;
    now += wait;
    EXPECT_NEAR(now, 1.020 + 0.020 * i, 1e-9) << "frame " << i;
  }
}

TEST(FramePacer, ALateFrameRestartsTheScheduleWithoutABurst) {
  FramePacer pacer(60.0);
  pacer.sleep_after_present(0.0);
  EXPECT_DOUBLE_EQ(pacer.sleep_after_present(0.050), 0.0);  // 50 ms: late, no sleep
  // The next frame is due one interval after the late one, not at the old slots it missed.
  EXPECT_NEAR(pacer.sleep_after_present(0.052), 1.0 / 60.0 - 0.002, 1e-9);
}

TEST(FramePacer, WaitsNeverExceedOneInterval) {
  FramePacer pacer(60.0);
  pacer.sleep_after_present(10.0);
  EXPECT_LE(pacer.sleep_after_present(5.0), pacer.interval());  // the clock went back
}

TEST(FramePacer, UnknownRefreshCountsAsSixtyAndUncappedNeverSleeps) {
  struct Case {
    double hz;
    bool uncapped;
    double interval;
    double second_wait;  // after frames presented at 0 and 1 ms
  };
  const Case cases[] = {
      {0.0, false, 1.0 / 60.0, 1.0 / 60.0 - 0.001},
      {-5.0, false, 1.0 / 60.0, 1.0 / 60.0 - 0.001},
      {144.0, false, 1.0 / 144.0, 1.0 / 144.0 - 0.001},
      {60.0, true, 1.0 / 60.0, 0.0},
  };
  for (const Case& c : cases) {
    FramePacer pacer(c.hz, c.uncapped);
    EXPECT_DOUBLE_EQ(pacer.interval(), c.interval) << c.hz;
    EXPECT_DOUBLE_EQ(pacer.sleep_after_present(0.0), 0.0) << c.hz;
    EXPECT_NEAR(pacer.sleep_after_present(0.001), c.second_wait, 1e-9) << c.hz << " uncapped " << c.uncapped;
  }
}

}  // namespace
}  // namespace mm
