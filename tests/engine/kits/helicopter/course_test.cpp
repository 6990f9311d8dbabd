/*
 * Flies a body through a row of checkpoints and checks what the course shows, hides and points at,
 * then tests the listener list that carries activations. An activation, whether from the flyer or
 * from a direct Activate() call, reaches the course through the checkpoint's CheckpointActivated
 * listeners; the course then hides that checkpoint and shows the next. The helpers look objects up
 * by name in the loaded scene, so load_course() has to run before fly_into() or arrow_aim(). The
 * tests of Listeners alone build their own list and do without the course scene.
 */
#include "engine/kits/helicopter/checkpoint_course.hpp"
#include "engine/kits/helicopter/helicopter.hpp"
#include "engine/kits/helicopter/listeners.hpp"
#include "engine/physics/physics.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

// The static local is initialised on the first call only, so fixtures built for later tests in the
// same run do not register the types again.
void register_types_once() {
  static const bool once = [] {
    register_physics_types();
    register_helicopter_types();
    return true;
  }();
  (void)once;
}

class Course : public EngineTest {
 protected:
  Course() {
    register_types_once();
    engine.add_system(std::make_unique<PhysicsSystem>());
  }
  // Three checkpoints in a row along +Z, the first one low enough to touch the ground, an
  // arrow, and a flyer (a dynamic body) and a static block to enter them with.
  void load_course() {
    // Centres come out at (0, 1, 20), (10, 10, 50) and (20, 10, 80). The first box is 6 high
    // around y = 1, so it spans -2 to 4 and cuts through the ground's top at 0.
    std::string cps;
    for (int i = 0; i < 3; ++i)
      cps += std::string(i ? "," : "") + R"({"name": "CP)" + std::to_string(i) + R"(", "position": [)" +
             std::to_string(i * 10) + ", " + (i == 0 ? "1" : "10") + ", " + std::to_string(20 + i * 30) +
             R"(], "components": [{"type": "BoxCollider", "size": [6, 6, 1], "isTrigger": true},
               {"type": "CourseCheckpoint"}]})";
    // The flyer is kinematic and without gravity, so it stays where it is put. It starts at y =
    // 30, clear of the checkpoints, whose tops reach 13 at most.
    load(R"({"objects": [{"name": "Ground", "position": [0, -0.5, 0],
        "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
      {"name": "Course", "children": [)" +
         cps + R"(]},
      {"name": "Guide", "components": [{"type": "CheckpointCourse",
        "checkpoints": ["Course/CP0", "Course/CP1", "Course/CP2"], "arrow": "Arrow"}]},
      {"name": "Arrow", "position": [0, 5, 0]},
      {"name": "Flyer", "position": [0, 30, 0], "components": [
        {"type": "Rigidbody", "mass": 10, "useGravity": false, "isKinematic": true}, {"type": "SphereCollider"}]}]})");
    frames(2);
  }
  CheckpointCourse& course() { return get<CheckpointCourse>("Guide"); }
  SceneObject& cp(int i) { return *engine.scene()->find_path("Course/CP" + std::to_string(i)); }
  SceneObject& arrow() { return *engine.scene()->find_path("Arrow"); }
  // Places the flyer at the checkpoint's centre instead of moving it there, then runs two frames
  // so that physics can notice the overlap.
  void fly_into(int i) {
    engine.scene()->find_path("Flyer")->set_position(cp(i).position());
    frames(2);
  }
  // Cosine of the angle between the arrow's forward and the line to the checkpoint: 1 is dead on,
  // and the 0.9999 asked for below allows about 0.8 degrees.
  float arrow_aim(int i) { return glm::dot(arrow().forward(), glm::normalize(cp(i).position() - arrow().position())); }
};

TEST_F(Course, MovesOnAtEachActivationInOrderAndFinishes) {
  load_course();
  // The ground under the first checkpoint is no activation.
  EXPECT_EQ(course().current(), 0u);
  EXPECT_TRUE(cp(0).active_self());
  EXPECT_FALSE(cp(1).active_self());
  EXPECT_FALSE(cp(2).active_self());

  get<CourseCheckpoint>("Course/CP2").Activate();  // out of turn: ignored
  EXPECT_EQ(course().current(), 0u);

  fly_into(0);
  EXPECT_EQ(course().current(), 1u);
  EXPECT_FALSE(cp(0).active_self());
  EXPECT_TRUE(cp(1).active_self());

  fly_into(1);
  fly_into(0);  // passed already: hidden, so nothing happens
  EXPECT_EQ(course().current(), 2u);
  EXPECT_TRUE(cp(2).active_self());
  EXPECT_FALSE(course().finished());

  // Passing the last checkpoint leaves no target, so the arrow is hidden along with it.
  fly_into(2);
  EXPECT_TRUE(course().finished());
  EXPECT_EQ(course().next_checkpoint(), nullptr);
  EXPECT_FALSE(cp(2).active_self());
  EXPECT_FALSE(arrow().active_self());
}

TEST_F(Course, TheArrowPointsAtTheNextCheckpointEveryFrame) {
  load_course();
  EXPECT_GT(arrow_aim(0), 0.9999f);
  arrow().set_position({-30, 40, 5});  // carried along by whatever it rides on
  frames(1);
  EXPECT_GT(arrow_aim(0), 0.9999f);
  // Activating by hand changes the target without moving the flyer; one frame later the arrow must
  // have swung to the second checkpoint.
  get<CourseCheckpoint>("Course/CP0").Activate();
  frames(1);
  EXPECT_GT(arrow_aim(1), 0.9999f);
}

TEST_F(Course, ACheckpointNeedsACourseCheckpointOrTheErrorSaysWhichOne) {
  load(R"({"objects": [{"name": "CP", "components": []},
    {"name": "Guide", "components": [{"type": "CheckpointCourse", "checkpoints": ["CP"]}]}]})");
  frames(1);
  bool named = false;
  for (auto it = engine.log().begin_since(0); it != engine.log().end(); ++it)
    named = named || (it->level == LogLevel::Error &&
                      it->text.find("checkpoints[0] 'CP' has no CourseCheckpoint") != std::string::npos);
  EXPECT_TRUE(named);
  // A list without one usable checkpoint must not count as a course already flown.
  EXPECT_FALSE(course().finished());
}

// Counts its calls; lives on a scene object so it can be destroyed.
class Subscriber : public Behaviour {
 public:
  int calls = 0;
};

TEST_F(Course, ListenersSkipADestroyedSubscriberAndCallTheRestInOrder) {
  register_type<Subscriber, Behaviour>("Subscriber");
  load(R"({"objects": [{"name": "A", "components": [{"type": "Subscriber"}]},
                       {"name": "B", "components": [{"type": "Subscriber"}]}]})");
  Subscriber& a = get<Subscriber>("A");
  // A Ref turns false once its object is destroyed, which a plain reference cannot show. A is
  // never destroyed here, so a plain reference does for it.
  Ref<Subscriber> b(get<Subscriber>("B"));
  std::vector<std::string> order;
  Listeners listeners;
  listeners.add(&a, [&] {
    ++a.calls;
    order.push_back("A");
  });
  listeners.add(b, [&, b] {
    ++b->calls;
    order.push_back("B");
  });
  // Added without an owner, so no object's destruction can cause it to be skipped.
  listeners.add([&] { order.push_back("free"); });
  listeners.invoke();
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "free"}));

  engine.scene()->destroy(*engine.scene()->find_path("B"));
  // Lets a frame pass so the destruction has taken effect before b is tested and the list is
  // invoked again.
  frames(1);
  ASSERT_FALSE(b);
  order.clear();
  listeners.invoke();  // would touch the destroyed B if it were not skipped
  EXPECT_EQ(order, (std::vector<std::string>{"A", "free"}));
  // The destroyed subscriber is gone from the count too, not merely passed over.
  EXPECT_EQ(listeners.size(), 2u);
  EXPECT_EQ(a.calls, 2);
}

TEST_F(Course, ACallbackThatChangesTheListenersTakesEffectFromTheNextInvoke) {
  Listeners listeners;
  int first = 0, added = 0;
  // Clears the list that is being invoked, this callback included. The second callback must still
  // run in that pass, giving first = 2 and added = 0; the next invoke finds only the new one, so
  // added becomes 1 and first stays 2.
  listeners.add([&] {
    ++first;
    listeners.clear();
    listeners.add([&] { ++added; });
  });
  listeners.add([&] { ++first; });
  listeners.invoke();
  EXPECT_EQ(first, 2);
  EXPECT_EQ(added, 0);
  listeners.invoke();
  EXPECT_EQ(added, 1);
  EXPECT_EQ(first, 2);
}

TEST_F(Course, ACheckpointOutlivingItsCourseNoLongerReachesIt) {
  load_course();
  CourseCheckpoint& first = get<CourseCheckpoint>("Course/CP0");
  EXPECT_EQ(first.CheckpointActivated.size(), 1u);
  engine.scene()->destroy(*engine.scene()->find_path("Guide"));
  frames(1);
  EXPECT_EQ(first.CheckpointActivated.size(), 0u);
  fly_into(0);  // the course's callback would run on a destroyed course
  // Hiding a passed checkpoint and showing the next is the course's work, so with the course gone
  // both stay as they were.
  EXPECT_TRUE(cp(0).active_self());
  EXPECT_FALSE(cp(1).active_self());
}

}  // namespace
}  // namespace mm::test
