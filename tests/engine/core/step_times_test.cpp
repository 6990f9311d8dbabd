/*
 * Checks how StepTimes gathers the time spent in the steps of a frame. Times go in through add()
 * or a StepTimer, end_frame() closes the frame, and the averages then cover the last kWindow
 * frames. The first tests feed in fixed durations and can compare exact results; the later ones
 * burn real time in spin(), so they can only check lower bounds.
 */
#include "engine/core/step_times.hpp"
#include "core_fixture.hpp"

namespace mm::test {
namespace {

using Step = StepTimes::Step;
using std::chrono::milliseconds;

// Holds the thread for at least `ms` of wall time.
void spin(double ms) {
  // The sum is kept in floating point, so a fraction such as 1.5 ms is not cut to whole clock
  // ticks.
  auto until = StepTimes::Clock::now() + std::chrono::duration<double, std::milli>(ms);
  while (StepTimes::Clock::now() < until) {}
}

TEST(StepTimes, AveragesTheLastWindowOfFramesAndForgetsOlderOnes) {
  StepTimes t;
  EXPECT_EQ(t.average_ms(Step::Updates), 0.0) << "nothing measured yet";
  for (int i = 0; i < StepTimes::kWindow; ++i) {
    t.add(Step::Updates, milliseconds(2));
    t.add(Step::Render, milliseconds(1));
    t.end_frame();
  }
  EXPECT_NEAR(t.average_ms(Step::Updates), 2.0, 1e-9);
  EXPECT_NEAR(t.total_average_ms(), 3.0, 1e-9);
  for (int i = 0; i < StepTimes::kWindow / 2; ++i) t.end_frame();
  // Half the frames hold 2 ms and half hold nothing, so the mean is 1 ms.
  EXPECT_NEAR(t.average_ms(Step::Updates), 1.0, 1e-9) << "half the window is now empty frames";
  EXPECT_EQ(t.last_ms(Step::Updates), 0.0);
  for (int i = 0; i < StepTimes::kWindow / 2; ++i) t.end_frame();
  // Compared exactly: once the last measured frame has left the window, no rounding remainder may
  // stay behind.
  EXPECT_EQ(t.average_ms(Step::Updates), 0.0);
  EXPECT_EQ(t.frames(), StepTimes::kWindow);
}

TEST(StepTimes, ANestedShareIsShownButNotAddedToTheTotalAgain) {
  StepTimes t;
  t.add(Step::Updates, milliseconds(4));
  t.add(Step::Navigation, milliseconds(3));  // inside those 4 ms
  t.end_frame();
  EXPECT_NEAR(t.last_ms(Step::Navigation), 3.0, 1e-9);
  EXPECT_NEAR(t.total_average_ms(), 4.0, 1e-9);
  EXPECT_TRUE(StepTimes::nested(Step::Navigation));
  EXPECT_FALSE(StepTimes::nested(Step::Updates));
}

// Spends wall time in the steps it is called from.
class Slowpoke : public Behaviour {
 public:
  // Static, so a test can set the cost without reaching the component the scene made.
  static inline double update_ms = 0, fixed_ms = 0;
  void update() override { spin(update_ms); }
  void fixed_update() override { spin(fixed_ms); }
};
class SlowSystem : public EngineSystem {
 public:
  double physics_ms = 0, render_ms = 0;
  void physics_step(Engine&, double) override { spin(physics_ms); }
  void render(Engine&) override { spin(render_ms); }
};

class StepTimesInTheFrame : public CoreTest {};

TEST_F(StepTimesInTheFrame, EachStepsTimeLandsInItsOwnSlot) {
  register_component_type<Slowpoke, Behaviour>("Slowpoke");
  auto& sys = engine.add_system(std::make_unique<SlowSystem>());
  start([](Scene& s) { s.create_inert("S").add_component<Slowpoke>(); });
  Slowpoke::update_ms = 3.0;
  Slowpoke::fixed_ms = 1.0;
  sys.physics_ms = 1.5;
  sys.render_ms = 2.0;
  engine.frame(2 * Time::kFixedStep);  // two physics steps
  const StepTimes& t = engine.step_times();
  EXPECT_EQ(t.frames(), 1);
  // Lower bounds only: each slot holds at least the time spent in it.
  EXPECT_GE(t.last_ms(Step::Updates), 3.0);
  // Two fixed steps ran in this frame, so the slots add up: 2 x 1.0 ms here and 2 x 1.5 ms for
  // physics. With 3 ms of updates and 2 ms of rendering the total is at least 10 ms.
  EXPECT_GE(t.last_ms(Step::FixedUpdates), 2.0);
  EXPECT_GE(t.last_ms(Step::PhysicsWorld), 3.0);
  EXPECT_GE(t.last_ms(Step::Render), 2.0);
  EXPECT_GE(t.total_average_ms(), 10.0);
  // Statics outlive the test; left set, they would slow any later Slowpoke. EXPECT does not return
  // on failure, so this line is reached even then.
  Slowpoke::update_ms = Slowpoke::fixed_ms = 0;
}

TEST_F(StepTimesInTheFrame, AScopeTimerAddsToItsStep) {
  StepTimes t;
  {
    // The inner block ends the timer before end_frame(); otherwise its time would miss the frame
    // being checked.
    StepTimer timer(t, Step::Navigation);
    spin(1.0);
  }
  t.end_frame();
  EXPECT_GE(t.last_ms(Step::Navigation), 1.0);
  EXPECT_EQ(t.last_ms(Step::Render), 0.0);
}

}  // namespace
}  // namespace mm::test
