/*
 * Checks two helpers: cached lists of active objects by tag, and a pool that hands retired copies
 * out again. Both depend on frame timing. A tag list is refreshed once a frame, so changes show a
 * frame later, and a pooled copy counts down its lifetime in game time. Loading a scene must make
 * both forget what they held.
 */
#include "weapons_fixture.hpp"

namespace mm::test {
namespace {

// Copies the names out, so a result stays as it was when the list behind the reference is
// refreshed. A reference to a destroyed object is written as "(none)".
std::vector<std::string> names(const TargetList& list) {
  std::vector<std::string> out;
  for (const auto& ref : list) out.push_back(ref ? ref->name() : "(none)");
  return out;
}
using Names = std::vector<std::string>;

class TargetFinderTest : public WeaponsTest {
 protected:
  TargetFinderTest() {
    load(R"({"objects": [{"name": "A", "tag": "Enemy"}, {"name": "B", "tag": "Enemy"}, {"name": "C"},
      {"name": "D", "tag": "Enemy", "active": false}]})");
  }
  const TargetList& enemies() { return targets_of(engine, "Enemy"); }
};

TEST_F(TargetFinderTest, TheFirstAnswerIsEmptyAndLaterOnesListTheActiveTaggedObjects) {
  // Asking for a tag the first time is what starts its collection, so this answer is empty
  // although A and B exist.
  EXPECT_TRUE(enemies().empty());
  EXPECT_EQ(names(enemies()), (Names{"A", "B"})) << "a second request in the same frame has the list";
  frames(1);
  EXPECT_EQ(names(enemies()), (Names{"A", "B"}));
}

TEST_F(TargetFinderTest, AnswersFollowTagChangesByTheNextFrame) {
  // Uses up the empty first answer, so that the steps below start from a filled list.
  enemies();
  struct Step {
    const char* what;
    std::function<void()> change;
    Names expected;
  };
  const Step steps[] = {
      {"C tagged", [this] { object("C").set_tag("Enemy"); }, {"A", "B", "C"}},
      {"A hidden", [this] { object("A").set_active(false); }, {"B", "C"}},
      {"D shown", [this] { object("D").set_active(true); }, {"B", "C", "D"}},
      {"B untagged", [this] { object("B").set_tag("Untagged"); }, {"C", "D"}},
  };
  // The steps build on each other: every expected list includes the changes made before it.
  for (const Step& s : steps) {
    Names before = names(enemies());
    s.change();
    EXPECT_EQ(names(enemies()), before) << s.what << ": lists are refreshed once a frame";
    frames(1);
    EXPECT_EQ(names(enemies()), s.expected) << s.what;
  }
  // A destroyed object reads as none until the next refresh drops it.
  engine.scene()->destroy(object("C"));
  // The destroyed object goes at the end of this frame, after the list was refreshed, so its entry
  // is still there but empty.
  frames(1);
  EXPECT_EQ(names(enemies()), (Names{"(none)", "D"}));
  frames(1);
  EXPECT_EQ(names(enemies()), (Names{"D"}));
}

TEST_F(TargetFinderTest, ANewSceneStartsCollectingAfresh) {
  enemies();
  frames(1);
  load(R"({"objects": [{"name": "E", "tag": "Enemy"}]})");
  // Neither A and B nor the fact that the tag was already asked for may carry over from the old
  // scene.
  EXPECT_TRUE(enemies().empty());
  EXPECT_EQ(names(enemies()), (Names{"E"}));
}

class PoolTest : public WeaponsTest {
 protected:
  PoolTest() {
    spark = add_template(
        "Spark",
        R"({"name": "Spark", "components": [{"type": "Poolable", "lifetime": 0.5}, {"type": "Probe", "label": "spark"}]})");
    rock = add_template("Rock", R"({"name": "Rock"})");
    load(R"({"objects": []})");
  }
  Template spark, rock;
};

TEST_F(PoolTest, ARetiredCopyIsReusedAtTheNewPoseAndWokenAgain) {
  Ref<SceneObject> first = pool().spawn(spark, {1, 2, 3}, {1, 0, 0, 0});
  Ref<SceneObject> second = pool().spawn(spark, {0, 0, 0}, {1, 0, 0, 0});
  EXPECT_FALSE(first == second) << "a copy in use is never handed out twice";
  frames(1);
  pool().retire(*first);
  // The repeat is deliberate: a second idle entry would let two later spawns share one object.
  pool().retire(*first);
  EXPECT_FALSE(first->active_self());
  EXPECT_EQ(pool().idle_count(spark), 1u) << "retiring twice keeps one entry";
  // Drops what the first spawns and the retiring wrote, so the journal shows the reuse alone.
  journal().clear();
  Ref<SceneObject> again = pool().spawn(spark, {4, 5, 6}, quat_from_euler_degrees({0, 90, 0}));
  EXPECT_TRUE(again == first);
  EXPECT_TRUE(again->active_in_hierarchy());
  EXPECT_NEAR(again->position().x, 4.0f, 1e-5f);
  // A turn of 90 degrees about Y takes the forward direction from +Z to +X.
  EXPECT_NEAR(again->forward().x, 1.0f, 1e-5f);
  EXPECT_EQ(journal(), (std::vector<std::string>{"spark:enable"})) << "woken again, not started again";
  EXPECT_EQ(pool().idle_count(spark), 0u);
}

TEST_F(PoolTest, ACopyRetiresAfterItsLifetimeOfGameTimeCountedFromEachSpawn) {
  Ref<SceneObject> copy = pool().spawn(spark, {0, 0, 0}, {1, 0, 0, 0});
  frames(20);  // 0.33 s
  engine.set_time_scale(0.0);
  // 100 frames would be far past the lifetime, but at time scale 0 no game time goes by.
  frames(100);
  EXPECT_TRUE(copy->active_self());
  engine.set_time_scale(1.0);
  frames(10);  // 0.5 s
  EXPECT_FALSE(copy->active_self());
  pool().spawn(spark, {0, 0, 0}, {1, 0, 0, 0});
  // 29 frames are 0.483 s, just under the lifetime of 0.5; the two after them make 0.517. Time
  // left over from the first use would retire the copy early.
  frames(29);
  EXPECT_TRUE(copy->active_self()) << "the clock starts again at the new spawn";
  frames(2);
  EXPECT_FALSE(copy->active_self());
}

TEST_F(PoolTest, RetiringAnObjectThatIsNotPoolableDestroysIt) {
  // The Rock template has no Poolable, so there is nothing to bring its copies back to the pool.
  Ref<SceneObject> copy = pool().spawn(rock, {0, 0, 0}, {1, 0, 0, 0});
  retire_object(*copy);
  EXPECT_TRUE(copy) << "destroyed at the end of the frame";
  frames(1);
  EXPECT_FALSE(copy);
  Ref<SceneObject> other = pool().spawn(rock, {0, 0, 0}, {1, 0, 0, 0});
  EXPECT_TRUE(other);
}

TEST_F(PoolTest, AnUnloadedSceneLeavesNothingToReuse) {
  Ref<SceneObject> copy = pool().spawn(spark, {0, 0, 0}, {1, 0, 0, 0});
  pool().retire(*copy);
  // The retired copy goes with its scene. An idle entry left behind would make the next spawn
  // return a dead object.
  load(R"({"objects": []})");
  EXPECT_EQ(pool().idle_count(spark), 0u);
  EXPECT_TRUE(pool().spawn(spark, {0, 0, 0}, {1, 0, 0, 0}));
}

}  // namespace
}  // namespace mm::test
