/*
 * Pins down the order in which the engine runs its steps in one frame. Probes and a recording
 * system write to the same journal, so component callbacks and system hooks appear in one sequence
 * that can be compared whole. Tests clear the journal after the setup they do not care about, and
 * choose the frame length to decide how many physics steps run.
 */
#include "core_fixture.hpp"

namespace mm::test {
namespace {

// Records the engine's system hooks into the same journal as the probes.
class RecordingSystem : public EngineSystem {
 public:
  void input(Engine&) override { journal().push_back("sys:input"); }
  void physics_step(Engine&, double) override { journal().push_back("sys:physics"); }
  void physics_reports(Engine&) override { journal().push_back("sys:reports"); }
  void late_update(Engine&) override { journal().push_back("sys:late"); }
  void render(Engine&) override { journal().push_back("sys:render"); }
};

class FrameOrder : public CoreTest {
 protected:
  // One object "A" with a probe "a".
  void start_a(bool active = true, bool enabled = true) {
    // Active and enabled are set while the object is still inert, so the journal shows no
    // switching, only what loading does with that state.
    start([&](Scene& s) {
      SceneObject& a = s.create_inert("A");
      a.set_active(active);
      add_probe(a, "a").set_enabled(enabled);
    });
  }
};

TEST_F(FrameOrder, RunsEveryStepOfAFrameInTheDocumentedOrder) {
  engine.add_system(std::make_unique<RecordingSystem>());
  start_a();
  EXPECT_EQ(journal(), (std::vector<std::string>{"a:created", "a:awake", "a:enable"}));
  journal().clear();

  get("A").call_later("Bump", 0.0);
  get("A").object().scene().destroy(get("A").object());
  frames(1, Time::kFixedStep);  // exactly one physics step
  // Both the call with zero delay and the destroy were asked for before the frame. The call runs
  // between update and late update. The destroyed object still gets its full frame and goes only
  // after the late steps, before rendering.
  EXPECT_EQ(journal(),
            (std::vector<std::string>{"sys:input", "a:start", "a:fixed", "sys:physics", "sys:reports", "a:update",
                                      "a:Bump", "a:late", "sys:late", "a:disable", "a:destroy", "sys:render"}));
}

TEST_F(FrameOrder, WithABeforeLoadHookARequestedLoadFirstDrawsTheOutgoingFrameAndShowsIt) {
  engine.add_system(std::make_unique<RecordingSystem>());
  start_a();
  engine.set_before_load([] { journal().push_back("hook"); });
  // Uses up the one-time start callback. A frame of zero length also keeps physics steps out of
  // the lists below.
  frames(1, 0.0);
  journal().clear();
  frames(1, 0.0);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "hook"), 0) << "no load asked for: nothing extra";
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "sys:render"), 1);

  journal().clear();
  engine.load_scene("Next");  // no such scene here: the load fails after the hook, A stays
  frames(1, 0.0);
  // The first render draws the outgoing frame, the hook runs with it shown, and the second render
  // is the frame's usual one. A is neither disabled nor destroyed, because the load failed.
  EXPECT_EQ(journal(), (std::vector<std::string>{"sys:input", "a:update", "a:late", "sys:late", "sys:render", "hook",
                                                 "sys:render"}));
  // A failed request is dropped and not tried again on the next frame.
  EXPECT_FALSE(engine.pending_load().has_value());
}

TEST_F(FrameOrder, PhysicsStepsFollowGameTimeAndAreCappedPerFrame) {
  start_a();
  auto fixed_steps = [&](double dt) {
    journal().clear();
    frames(1, dt);
    return std::count(journal().begin(), journal().end(), "a:fixed");
  };
  // With a step of 0.02 s, 0.05 s gives two steps and leaves 0.01. The next 0.01 completes a third
  // step, and the 0.01 after that is not enough for another.
  EXPECT_EQ(fixed_steps(0.05), 2);  // 0.01 s carried over
  EXPECT_EQ(fixed_steps(0.01), 1);
  EXPECT_EQ(fixed_steps(0.01), 0);
  // A full second would be 50 steps, far more than a frame may run.
  EXPECT_EQ(fixed_steps(1.0), Time::kMaxStepsPerFrame);
  EXPECT_LE(fixed_steps(0.0), 1);  // the dropped backlog does not come back
}

TEST_F(FrameOrder, TimeScaleZeroStopsPhysicsButNotPerFrameSteps) {
  start_a();
  frames(1);
  engine.set_time_scale(0.0);
  journal().clear();
  double before = engine.time().time;
  frames(10);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "a:fixed"), 0);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "a:update"), 10);
  EXPECT_DOUBLE_EQ(engine.time().time, before);
  EXPECT_DOUBLE_EQ(engine.time().delta, 0.0);
}

TEST_F(FrameOrder, SomethingActivatedDuringAFrameStartsBeforeItsFirstUpdateNextFrame) {
  start_a(false);
  frames(1);
  // An inactive object may have run created() but must not have been woken or started.
  EXPECT_TRUE(journal().empty() || journal() == std::vector<std::string>{"a:created"});
  journal().clear();
  engine.scene()->find_path("A")->set_active(true);
  // Awake and enable run inside set_active itself, while start waits for the next frame.
  EXPECT_EQ(journal(), (std::vector<std::string>{"a:awake", "a:enable"}));
  journal().clear();
  frames(1, 0.001);  // no physics step this frame
  EXPECT_EQ(journal(), (std::vector<std::string>{"a:start", "a:update", "a:late"}));
}

TEST_F(FrameOrder, DisabledBehavioursGetNoStepsAndStartOnlyWhenEnabled) {
  start_a(true, false);
  frames(3, 0.001);
  // Awake depends only on the object being active, so it runs for a disabled behaviour. Three
  // frames pass without enable, start or any update.
  EXPECT_EQ(journal(), (std::vector<std::string>{"a:created", "a:awake"}));
  journal().clear();
  get("A").set_enabled(true);
  frames(1, 0.001);
  EXPECT_EQ(journal(), (std::vector<std::string>{"a:enable", "a:start", "a:update", "a:late"}));
}

}  // namespace
}  // namespace mm::test
