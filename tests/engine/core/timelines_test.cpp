/*
 * Checks the two ways a behaviour puts work off: call_later(), which queues a registered operation
 * by game time, and start_sequence(), which runs a coroutine that waits for seconds or for the
 * next frame. The tests queue work, step the engine with frames() at 60 frames to the second, and
 * look at what ran. Both follow scaled game time, but they end differently: a delayed call lives
 * until its object is destroyed, while a sequence also ends when its object becomes inactive. The
 * last tests repeat the delayed calls with a member function in place of a name.
 */
#include "core_fixture.hpp"

#include <stdexcept>

namespace mm::test {
namespace {

class Timeline : public Behaviour {
 public:
  // What the sequences have reached so far, in order; the tests compare it as a whole.
  std::vector<std::string> steps;
  int calls = 0;
  static inline int all_calls = 0;  // counts calls on any Timeline, also destroyed ones

  void Tick() {
    ++calls;
    ++all_calls;
  }
  void Fail() { throw std::runtime_error("boom"); }
  // Left out of the operations the fixture registers, for the tests that pass a member function
  // call_later() must refuse.
  void NotRegistered() { ++calls; }
  Sequence Steps() {
    steps.push_back("begin");
    co_await wait(1.0);
    steps.push_back("after 1 s");
    co_await next_frame();
    steps.push_back("next frame");
  }
  Sequence HideSelf() {
    co_await next_frame();
    // The coroutine is running while it hides its own object, and a running coroutine must not be
    // destroyed. It therefore goes on to the next co_await and is dropped there.
    object().set_active(false);
    steps.push_back("still running after hiding");
    co_await next_frame();
    steps.push_back("never");
  }
};

class Timelines : public CoreTest {
 protected:
  Timelines() {
    TypeInfo& type = register_component_type<Timeline, Behaviour>("Timeline");
    // The constructor runs for each test, but the type may already carry its operations from an
    // earlier one; without the check they would be registered again.
    if (type.ops.empty()) OperationBuilder<Timeline>(type).op("Tick", &Timeline::Tick).op("Fail", &Timeline::Fail);
    start([](Scene& s) { s.create_inert("T", &s.create_inert("P")).add_component<Timeline>(); });
    t = &get<Timeline>("P/T");
  }
  // Not owned. It dangles once a test destroys the object or starts another scene, so nothing may
  // be read through it after that.
  Timeline* t;
};

TEST_F(Timelines, DelayedCallRunsOnceItsGameTimeHasPassed) {
  t->call_later("Tick", 0.5);
  // At 60 frames a second 0.5 s is 30 frames: after 29 the call is still pending, and the next one
  // runs it.
  frames(29);
  EXPECT_EQ(t->calls, 0);
  frames(1);
  EXPECT_EQ(t->calls, 1);
  frames(60);
  EXPECT_EQ(t->calls, 1);
}

TEST_F(Timelines, TimeScaleZeroFreezesDelayedCallsAndWaits) {
  t->call_later("Tick", 0.5);
  t->start_sequence(t->Steps());
  engine.set_time_scale(0.0);
  frames(600);
  EXPECT_EQ(t->calls, 0);
  // A sequence runs up to its first wait inside start_sequence(), so "begin" is there although no
  // game time has passed.
  EXPECT_EQ(t->steps, std::vector<std::string>{"begin"});
  engine.set_time_scale(1.0);
  // The waits begin to count only now: 30 frames reach the call at 0.5 s, 30 more the wait of 1 s,
  // and one more the next_frame().
  frames(30);
  EXPECT_EQ(t->calls, 1);
  frames(30);
  EXPECT_EQ(t->steps, (std::vector<std::string>{"begin", "after 1 s"}));
  frames(1);
  EXPECT_EQ(t->steps, (std::vector<std::string>{"begin", "after 1 s", "next frame"}));
}

TEST_F(Timelines, DelayedCallsSurviveDisablingAndDeactivationButNotDestruction) {
  t->call_later("Tick", 0.1);
  t->set_enabled(false);
  engine.scene()->find_path("P")->set_active(false);
  frames(10);
  EXPECT_EQ(t->calls, 1);

  Ref<Timeline> ref(t);
  // The count has to come from the static, because t is gone after destroy() and its own counter
  // can't be read.
  int before = Timeline::all_calls;
  t->call_later("Tick", 0.1);
  engine.scene()->destroy(t->object());
  frames(10);
  EXPECT_FALSE(ref);
  EXPECT_EQ(Timeline::all_calls, before);
}

TEST_F(Timelines, SequencesEndWithDeactivationOrDestructionButNotWithDisabling) {
  t->start_sequence(t->Steps());
  t->set_enabled(false);
  // 60 frames for the wait of 1 s and one for next_frame().
  frames(61);
  EXPECT_EQ(t->steps.size(), 3u);  // disabling did not end it

  t->steps.clear();
  t->set_enabled(true);
  t->start_sequence(t->Steps());
  engine.scene()->find_path("P")->set_active(false);  // a parent: the object leaves the hierarchy
  // Checked without running a frame: the sequence ends within set_active() itself.
  EXPECT_EQ(engine.scene()->running_sequences(), 0u);
  engine.scene()->find_path("P")->set_active(true);
  // Two seconds, well past the 61 frames the whole sequence would need had it been kept.
  frames(120);
  EXPECT_EQ(t->steps, std::vector<std::string>{"begin"});  // not resumed on reactivation

  t->steps.clear();
  t->start_sequence(t->Steps());
  engine.scene()->destroy(t->object());
  frames(120);
  EXPECT_EQ(engine.scene()->running_sequences(), 0u);
}

TEST_F(Timelines, ASequenceThatDeactivatesItsOwnObjectFinishesItsStepAndEnds) {
  t->start_sequence(t->HideSelf());
  frames(5);
  EXPECT_EQ(t->steps, std::vector<std::string>{"still running after hiding"});
  EXPECT_EQ(engine.scene()->running_sequences(), 0u);
}

TEST_F(Timelines, ASequenceCannotStartOnAnInactiveObject) {
  engine.scene()->find_path("P")->set_active(false);
  t->start_sequence(t->Steps());
  // Not even "begin" is written: calling Steps() only creates the coroutine, and its body waits
  // for start_sequence() to run it.
  EXPECT_TRUE(t->steps.empty());
  EXPECT_EQ(engine.scene()->running_sequences(), 0u);
}

TEST_F(Timelines, UnknownOperationNameIsALoggedErrorNotACrash) {
  t->call_later("NoSuchThing", 0.1);
  frames(10);
  EXPECT_EQ(log_lines(engine.log(), LogLevel::Error),
            Lines{"P/T: Timeline.call_later: no operation named 'NoSuchThing'"});
}

TEST_F(Timelines, TheTimelineViewsListPendingCallsInDueOrderAndWhatEachSequenceWaitsFor) {
  start([](Scene& s) {
    s.create_inert("T", &s.create_inert("P")).add_component<Timeline>();
    s.create_inert("Other").add_component<Timeline>();
  });
  // start() has replaced the scene the fixture built, so the pointer is fetched anew.
  t = &get<Timeline>("P/T");
  Timeline& other = get<Timeline>("Other");
  t->call_later("Tick", 0.5);
  other.call_later("Tick", 0.2);
  t->start_sequence(t->Steps());
  auto calls = engine.scene()->pending_call_list();
  ASSERT_EQ(calls.size(), 2u);
  // Listed by due time, not in the order of the requests: the 0.5 s call was made first. The new
  // scene's clock still stands at 0, so due equals the delay.
  EXPECT_DOUBLE_EQ(calls[0].due, 0.2);
  EXPECT_DOUBLE_EQ(calls[1].due, 0.5);
  EXPECT_EQ(calls[0].target.get(), &other);
  ASSERT_NE(calls[0].op, nullptr);
  EXPECT_EQ(calls[0].op->name, "Tick");
  EXPECT_EQ(calls[0].op->owner->name, "Timeline");
  auto seqs = engine.scene()->running_sequence_list();
  ASSERT_EQ(seqs.size(), 1u);
  EXPECT_EQ(seqs[0].owner.get(), t);
  EXPECT_DOUBLE_EQ(seqs[0].wake_time, 1.0);
  // Zero while the sequence waits for a time; it becomes a frame number once it waits for
  // next_frame().
  EXPECT_EQ(seqs[0].wake_frame, 0u);

  frames(15);  // 0.25 s: the first call has run, the other and the wait are still pending
  calls = engine.scene()->pending_call_list();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_DOUBLE_EQ(calls[0].due, 0.5);
  EXPECT_EQ(engine.scene()->pending_calls(), 1u) << "the view leaves the queue as it was";
  frames(45);  // 1 s: the wait is over and the sequence now waits for the next frame
  seqs = engine.scene()->running_sequence_list();
  ASSERT_EQ(seqs.size(), 1u);
  EXPECT_NE(seqs[0].wake_frame, 0u);
  frames(1);
  EXPECT_TRUE(engine.scene()->running_sequence_list().empty());
  EXPECT_TRUE(engine.scene()->pending_call_list().empty());
}

// A delayed call named in C++ by member function runs exactly as one named by text does.
struct CallForm {
  const char* what;  // the test name's last part
  // Both forms take the operation as text, so one test body serves the two; the member function
  // form translates it.
  std::function<void(Timeline&, const char* op, double seconds)> call_later;
};

// Timelines is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class DelayedCallForms : public Timelines, public ::testing::WithParamInterface<CallForm> {
 protected:
  void later(const char* op, double seconds) { GetParam().call_later(*t, op, seconds); }
};

TEST_P(DelayedCallForms, RunOnceWhenDueSurviveDeactivationAndDieWithTheirObject) {
  later("Tick", 0.5);
  frames(29);
  EXPECT_EQ(t->calls, 0);
  frames(1);
  EXPECT_EQ(t->calls, 1);

  later("Tick", 0.1);
  engine.scene()->find_path("P")->set_active(false);
  frames(10);
  EXPECT_EQ(t->calls, 2);

  int before = Timeline::all_calls;
  later("Tick", 0.1);
  // Shows that the call was really queued, so that its absence later is due to destroy().
  EXPECT_EQ(engine.scene()->pending_calls(), 1u);
  engine.scene()->destroy(t->object());
  frames(10);
  EXPECT_EQ(Timeline::all_calls, before);
  // A call that dies with its object does so silently; it is no error.
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0u);
}

TEST_P(DelayedCallForms, AFailingCallIsLoggedUnderItsRegisteredName) {
  later("Fail", 0.1);
  frames(10);
  ASSERT_EQ(engine.log().count(LogLevel::Error), 1u);
  // The name must be "Fail" in both forms, so a call given as a member function has to be traced
  // back to its registered operation.
  EXPECT_EQ(std::prev(engine.log().end())->text, "P/T: Timeline.Fail: boom");
}

INSTANTIATE_TEST_SUITE_P(
    Table, DelayedCallForms,
    ::testing::Values(CallForm{"ByName", [](Timeline& t, const char* op, double s) { t.call_later(op, s); }},
                      CallForm{"ByMemberFunction",
                               [](Timeline& t, const char* op, double s) {
                                 // Through string_view, because == on two char pointers would
                                 // compare addresses. Any name but "Tick" becomes Fail, so a test
                                 // using a third operation needs another branch here.
                                 t.call_later(std::string_view(op) == "Tick" ? &Timeline::Tick : &Timeline::Fail, s);
                               }}),
    [](const auto& info) { return std::string(info.param.what); });

#ifdef NDEBUG
// The same mistake has two outcomes: with NDEBUG it is logged and the call dropped, without it an
// assertion stops the program, which the death test below expects.
TEST_F(Timelines, AMemberFunctionThatIsNoOperationIsReportedAtTheCallAndNeverRuns) {
  t->call_later(&Timeline::NotRegistered, 0.1);
  EXPECT_EQ(engine.scene()->pending_calls(), 0u);
  ASSERT_EQ(engine.log().count(LogLevel::Error), 1u);  // at the call, not when it would fall due
  const std::string& line = std::prev(engine.log().end())->text;
  EXPECT_NE(line.find("P/T: Timeline.call_later: the member function given is not a registered operation"),
            std::string::npos)
      << line;
  EXPECT_NE(line.find("timelines_test.cpp"), std::string::npos) << line;  // where the call is
  frames(10);
  EXPECT_EQ(t->calls, 0);
}
#else
TEST_F(Timelines, AMemberFunctionThatIsNoOperationStopsADebugBuildAtTheCall) {
  EXPECT_DEATH(t->call_later(&Timeline::NotRegistered, 0.1), "timelines_test.cpp:[0-9]+: assertion failed");
}
#endif

}  // namespace
}  // namespace mm::test
