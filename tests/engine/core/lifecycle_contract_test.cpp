// The contracts behaviours rely on when objects, scenes and time come and go: a destroyed
// object runs nothing more, destroying twice is harmless, two scenes never run side by side,
// a frozen clock ends no wait, and a long frame cannot snowball into physics steps.
#include <cmath>
#include <limits>

#include "core_fixture.hpp"

namespace mm::test {
namespace {

// Counts everything that runs on it, also after its object is gone (static counters).
class Worker : public Behaviour {
 public:
  static inline int ticks = 0;     // delayed Tick calls that ran
  static inline int steps = 0;     // sequence steps after a wait
  static inline int updates = 0;   // update() calls
  static inline int goodbyes = 0;  // on_destroy() calls
  void Tick() { ++ticks; }
  void update() override { ++updates; }
  void on_destroy() override { ++goodbyes; }
  Sequence EveryFrame() {
    for (;;) {
      co_await next_frame();
      ++steps;
    }
  }
  Sequence AfterWait(double seconds) {
    co_await wait(seconds);
    ++steps;
  }
  // Destroys its own object at its first step, then tries to go on.
  Sequence DestroySelfThenGoOn() {
    object().scene().destroy(object());
    co_await next_frame();
    ++steps;
  }
};

// Writes which scene's behaviour runs each step into the journal ("First:update", ...).
class SceneMark : public Behaviour {
 public:
  void awake() override { note("awake"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void fixed_update() override { note("fixed"); }
  void late_update() override { note("late"); }
  void on_disable() override { note("disable"); }
  void on_destroy() override { note("destroy"); }
  void Tick() { note("Tick"); }
  Sequence Steps() {
    for (;;) {
      co_await next_frame();
      note("sequence");
    }
  }

 private:
  void note(const char* step) { journal().push_back(object().scene().name() + ":" + step); }
};

class Lifecycle : public CoreTest {
 protected:
  Lifecycle() {
    TypeInfo& w = register_component_type<Worker, Behaviour>("Worker");
    if (w.ops.empty()) OperationBuilder<Worker>(w).op("Tick", &Worker::Tick);
    TypeInfo& m = register_component_type<SceneMark, Behaviour>("SceneMark");
    if (m.ops.empty()) OperationBuilder<SceneMark>(m).op("Tick", &SceneMark::Tick);
    Worker::ticks = Worker::steps = Worker::updates = Worker::goodbyes = 0;
  }
  Worker& start_worker() {
    start([](Scene& s) { s.create_inert("W", &s.create_inert("Parent")).add_component<Worker>(); });
    return get<Worker>("Parent/W");
  }
};

// How the destruction is asked for, relative to the frame in which the object's work falls due.
struct DestroyCase {
  const char* name;
  bool destroy_parent;  // destroy the parent, not the object itself
  double delay;         // seconds of game time before the destruction
};

class DestroyedRunsNothing : public Lifecycle, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyedRunsNothing, NoDelayedCallSequenceOrStepAfterTheFrameItGoes) {
  const DestroyCase& c = GetParam();
  Worker& w = start_worker();
  Ref<Worker> ref(&w);
  frames(1);
  Worker::updates = 0;
  w.call_later(&Worker::Tick, c.delay + 2.0 / 60.0);  // due just after the destruction
  w.call_later(&Worker::Tick, c.delay + 0.5);
  w.start_sequence(w.EveryFrame());
  w.start_sequence(w.AfterWait(c.delay + 2.0 / 60.0));
  SceneObject& target = c.destroy_parent ? *engine.scene()->find_path("Parent") : w.object();
  engine.scene()->destroy(target, c.delay);
  // Until its frame ends, the object still runs as usual.
  int frames_alive = 0;
  while (ref && frames_alive < 100) {
    frames(1);
    ++frames_alive;
  }
  EXPECT_FALSE(ref) << "destroyed at the end of its frame";
  EXPECT_NEAR(frames_alive, 1 + c.delay * 60.0, 1.0);
  const int ticks = Worker::ticks, steps = Worker::steps, updates = Worker::updates;
  EXPECT_EQ(updates, frames_alive) << "updated every frame until it went";
  // A sequence started between frames takes its first one-frame step at the frame after next.
  EXPECT_EQ(steps, frames_alive - 1) << "its per-frame sequence ran every frame until it went";
  frames(120);
  EXPECT_EQ(Worker::ticks, ticks) << "a delayed call ran after the destruction";
  EXPECT_EQ(Worker::ticks, 0);
  EXPECT_EQ(Worker::steps, steps) << "a sequence went on after the destruction";
  EXPECT_EQ(Worker::updates, updates);
  EXPECT_EQ(engine.scene()->running_sequences(), 0u);
  EXPECT_EQ(Worker::goodbyes, 1);
}

INSTANTIATE_TEST_SUITE_P(Contract, DestroyedRunsNothing,
                         ::testing::Values(DestroyCase{"Itself", false, 0.0}, DestroyCase{"ItsParent", true, 0.0},
                                           DestroyCase{"ItselfAfterADelay", false, 0.25},
                                           DestroyCase{"ItsParentAfterADelay", true, 0.25}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, ASequenceThatDestroysItsOwnObjectNeverTakesAnotherStep) {
  Worker& w = start_worker();
  w.call_later(&Worker::Tick, 0.0);
  w.start_sequence(w.DestroySelfThenGoOn());
  frames(60);
  EXPECT_EQ(Worker::steps, 0);
  EXPECT_EQ(Worker::ticks, 1) << "a call due in the object's last frame still runs in it";
  EXPECT_EQ(Worker::goodbyes, 1);
}

TEST_F(Lifecycle, DestroyingTwiceOrThroughAStaleReferenceIsHarmless) {
  Worker& w = start_worker();
  SceneObject& o = w.object();
  Ref<SceneObject> ref(&o);
  engine.scene()->destroy(o);
  engine.scene()->destroy(o);                                     // twice in one frame
  engine.scene()->destroy(o, 0.5);                                // and once more later
  engine.scene()->destroy(*engine.scene()->find_path("Parent"));  // and with its parent
  frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(Worker::goodbyes, 1);
  EXPECT_EQ(engine.scene()->find_path("Parent"), nullptr);
  frames(60);  // the later request finds nothing to destroy
  EXPECT_EQ(Worker::goodbyes, 1);
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0u);
}

TEST_F(Lifecycle, ASceneChangeNeverHasBothScenesRunning) {
  for (const char* name : {"First", "Second"})
    scenes->scenes[name] = [](Scene& s) {
      SceneMark& m = s.create_inert("M").add_component<SceneMark>();
      (void)m;
    };
  ASSERT_TRUE(engine.load_scene_now("First"));
  SceneMark& first = *engine.scene()->find_path("M")->get_component<SceneMark>();
  first.call_later("Tick", 0.05);  // due after the change: dropped with its scene
  first.start_sequence(first.Steps());
  frames(1);
  journal().clear();
  engine.load_scene("Second");
  frames(10, Time::kFixedStep);
  ASSERT_EQ(engine.scene()->name(), "Second");
  // Everything First does comes before anything Second does, and First ends before Second wakes.
  std::size_t last_first = 0, first_second = journal().size();
  for (std::size_t i = 0; i < journal().size(); ++i) {
    if (journal()[i].starts_with("First:")) last_first = i;
    if (journal()[i].starts_with("Second:") && first_second == journal().size()) first_second = i;
  }
  EXPECT_LT(last_first, first_second) << ::testing::PrintToString(journal());
  ASSERT_LT(first_second, journal().size());
  EXPECT_EQ(journal()[last_first], "First:destroy");
  EXPECT_EQ(journal()[first_second], "Second:awake");
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "First:Tick"), 0);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "First:sequence"), 1) << "only in the frame of the request";
}

TEST_F(Lifecycle, AtTimeScaleZeroNoWaitEndsHoweverLongTheFrames) {
  Worker& w = start_worker();
  Ref<Worker> ref(&w);
  w.call_later(&Worker::Tick, 0.1);
  w.start_sequence(w.AfterWait(0.1));
  engine.set_time_scale(0.0);
  // Asked for while frozen, however short: game time does not reach them. (A wait of 0 is
  // due at once, frozen or not: it waits for nothing.)
  w.call_later(&Worker::Tick, 1e-6);
  w.start_sequence(w.AfterWait(1e-6));
  engine.scene()->destroy(w.object(), 0.1);  // a delayed destruction waits in game time too
  for (double dt : {1.0 / 60.0, 0.5, 10.0, 3600.0}) frames(5, dt);
  EXPECT_EQ(Worker::ticks, 0);
  EXPECT_EQ(Worker::steps, 0);
  EXPECT_TRUE(ref);
  EXPECT_EQ(Worker::updates, 20) << "per-frame steps still run";
  engine.set_time_scale(1.0);
  frames(12);
  EXPECT_EQ(Worker::ticks, 2);
  EXPECT_EQ(Worker::steps, 2);
  EXPECT_FALSE(ref);
}

// Frames long enough to owe more physics steps than the cap, one after another.
class LongFrames : public Lifecycle, public ::testing::WithParamInterface<double> {};

TEST_P(LongFrames, CapThePhysicsStepsAndCarryNoBacklog) {
  const double dt = GetParam();
  start([](Scene& s) { add_probe(s.create_inert("A"), "a"); });
  frames(1);
  auto fixed_steps = [&](double frame_time) {
    journal().clear();
    engine.frame(frame_time);
    return std::count(journal().begin(), journal().end(), "a:fixed");
  };
  for (int i = 0; i < 5; ++i) EXPECT_LE(fixed_steps(dt), Time::kMaxStepsPerFrame) << "long frame " << i;
  EXPECT_LE(fixed_steps(1.0 / 60.0), 1) << "the frame after the long ones owes nothing more";
  EXPECT_TRUE(std::isfinite(engine.time().time));
  EXPECT_LE(engine.time().fixed_accumulator, Time::kFixedStep);
}

INSTANTIATE_TEST_SUITE_P(Contract, LongFrames,
                         ::testing::Values(0.2, 1.0, 60.0, 1e9, std::numeric_limits<double>::infinity(),
                                           std::numeric_limits<double>::quiet_NaN()));

}  // namespace
}  // namespace mm::test
