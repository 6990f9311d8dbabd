// The wandering enemy on a small rig: its random points, the wander sequence (a new
// destination every timeForNewPath seconds plus a frame, one "found invalid path" per wait,
// retries every frame), and the chase steps at its own distances.
#include <algorithm>
#include <filesystem>
#include <set>

#include "app/engine_setup.hpp"
#include "enemies/MoveRandomly.hpp"
#include "engine/core/random.hpp"
#include "engine/kits/weapons/weapon_launcher.hpp"
#include "test_support.hpp"
#include "play_setup.hpp"

namespace mm::test {
namespace {

// A ground of `width` x 620 m on +x from x = `west` (the default is a little larger than the
// wander square, so every point has a path), the player, and a wanderer at `at` facing -Z with its player preset.
std::string wander_rig(float time_for_new_path, float west = -310, float width = 620, glm::vec3 at = {0, 0, 0},
                       glm::vec3 player = {0, 0, -1000}, const std::string& enemy_extra = "") {
  return fmt::format(R"({{"settings": {{"navmesh": {{"cell_size": 2, "cell_height": 0.5}}}}, "objects": [
  {{"name": "Ground", "position": [{}, -0.5, 0], "components": [{{"type": "BoxCollider", "size": [{}, 1, 620]}}]}},
  {{"name": "Player", "tag": "Player", "position": [{}, {}, {}]}},
  {{"name": "Wanderer", "position": [{}, {}, {}], "rotation": [0, 180, 0], "components": [
    {{"type": "Animator", "states": [{{"name": "Walk"}}, {{"name": "Attack"}}]}}, {}
    {{"type": "NavMeshAgent", "speed": 3}},
    {{"type": "MoveRandomly", "timeForNewPath": {}, "player": "Player"}}]}}]}})",
                     west + width / 2, width, player.x, player.y, player.z, at.x, at.y, at.z, enemy_extra,
                     time_for_new_path);
}

class Wandering : public EngineTest {
 protected:
  Wandering() {
    register_all_types();
    install_test_systems(engine, "wander");
  }
  SceneObject& at(const char* path) { return *engine.scene()->find_path(path); }
  MoveRandomly& wanderer() { return get<MoveRandomly>("Wanderer"); }
  std::size_t invalid_lines(std::uint64_t since) {
    const Lines lines = log_lines(engine.log(), LogLevel::Info, since);
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), "found invalid path"));
  }
};

TEST_F(Wandering, RandomPointsAreWholeMetresFromMinus300To299AtHeightZeroXDrawnFirst) {
  load(wander_rig(1.0f));
  MoveRandomly& w = wanderer();
  Random copy = engine.random();
  const glm::vec3 first = w.getNewRandomPosition();
  EXPECT_EQ(first.x, static_cast<float>(copy.range(-300, 300)));
  EXPECT_EQ(first.z, static_cast<float>(copy.range(-300, 300)));
  std::set<float> xs, zs;
  for (int i = 0; i < 20000; ++i) {
    const glm::vec3 p = w.getNewRandomPosition();
    ASSERT_EQ(p.y, 0.0f);
    ASSERT_EQ(p.x, std::floor(p.x));
    ASSERT_EQ(p.z, std::floor(p.z));
    xs.insert(p.x);
    zs.insert(p.z);
  }
  EXPECT_EQ(*xs.begin(), -300.0f);
  EXPECT_EQ(*xs.rbegin(), 299.0f);
  EXPECT_EQ(*zs.begin(), -300.0f);
  EXPECT_EQ(*zs.rbegin(), 299.0f);
  EXPECT_EQ(xs.size(), 600u);
  EXPECT_EQ(zs.size(), 600u);
}

TEST_F(Wandering, AtTimeForNewPathZeroTakesANewDestinationEveryOtherFrameAndTheAgentHeadsThere) {
  load(wander_rig(0.0f));
  glm::vec3 last = wanderer().Target;
  int changes = 0, back_to_back = 0;
  bool changed_before = false;
  for (int i = 0; i < 120; ++i) {
    frames(1);
    const bool changed = wanderer().Target != last;
    if (changed) {
      ++changes;
      EXPECT_TRUE(wanderer().validPath);
      EXPECT_EQ(wanderer().navMeshAgent->destination().x, wanderer().Target.x);
    }
    if (changed && changed_before) ++back_to_back;
    changed_before = changed;
    last = wanderer().Target;
  }
  EXPECT_GE(changes, 58);
  EXPECT_LE(changes, 61);
  EXPECT_EQ(back_to_back, 0);
}

TEST_F(Wandering, LogsFoundInvalidPathOncePerWaitAndRetriesEveryFrameUntilAPathIsFound) {
  // The ground covers x from 0 to 300: about half the points have no path.
  load(wander_rig(0.25f, 0.0f, 300.0f, {150, 0, 0}));
  const std::uint64_t since = engine.log().next_serial();
  int failed_waits = 0, retries = 0;
  bool failing = false;  // the last try found no path
  glm::vec3 last = wanderer().Target;
  for (int i = 0; i < 60 * 20; ++i) {
    frames(1);
    const bool tried = wanderer().Target != last;  // each try takes a new point
    if (failing) {
      EXPECT_TRUE(tried) << "a retry every frame while no path is found (frame " << i << ")";
    }
    if (tried) {
      if (!wanderer().validPath) ++(failing ? retries : failed_waits);
      failing = !wanderer().validPath;
      EXPECT_EQ(wanderer().inCoRoutine, failing) << "the sequence ends with the first path found";
    }
    last = wanderer().Target;
  }
  ASSERT_GE(failed_waits, 5) << "the rig must fail now and then";
  EXPECT_GE(retries, 1);
  EXPECT_EQ(invalid_lines(since), static_cast<std::size_t>(failed_waits));
}

TEST_F(Wandering, PausedTheWaitHoldsButAClosingInEnemyStepsAndTheWanderGoesOnWhenEngaged) {
  load(wander_rig(1.0f, -310, 620, {0, 0, 100}, {0, 0, 0}));
  frames(70);  // the first destination
  engine.set_time_scale(0.0);
  const glm::vec3 target = wanderer().Target;
  const glm::vec3 before = at("Wanderer").position();
  frames(120);
  EXPECT_EQ(wanderer().Target, target) << "paused, the wait holds";
  EXPECT_NEAR(glm::distance(at("Wanderer").position(), before), 120 * 0.05f, 0.05f)
      << "a closing-in enemy steps 0.05 m every frame, paused or not";
  EXPECT_EQ(get<Animator>("Wanderer").current_state(), "Walk");
  // Engaged, its agent keeps receiving new destinations.
  engine.set_time_scale(1.0);
  load(wander_rig(0.0f, -310, 620, {0, 0, 20}, {0, 0, 0}));
  std::set<std::pair<float, float>> seen;
  for (int i = 0; i < 30; ++i) {
    frames(1);
    seen.insert({wanderer().Target.x, wanderer().Target.z});
  }
  EXPECT_EQ(wanderer().target.get(), &at("Player"));
  EXPECT_GE(seen.size(), 12u);
}

TEST_F(Wandering, IgnoresThePlayerFrom550MetresAndStopsSteppingAt40) {
  struct Case {
    glm::vec3 player;
    const char* what;
    bool steps;
    bool engages;
  };
  // The wanderer stands at the origin; its agent heads far away but at 3 m/s moves little in
  // one frame, so the step is told by the turn and "Walk".
  const Case cases[] = {
      {{0, 0, -550}, "exactly 550 m: ignored", false, false},
      {{0, 0, -549.9f}, "just inside 550 m: closes in", true, false},
      {{0, 0, -40}, "exactly 40 m in the plane: engages", false, true},
  };
  for (const Case& c : cases) {
    load(wander_rig(100.0f, -310, 620, {0, 0, 0}, c.player));
    frames(1);
    EXPECT_EQ(get<Animator>("Wanderer").current_state() == "Walk", c.steps) << c.what;
    EXPECT_EQ(wanderer().target.get() == &at("Player"), c.engages) << c.what;
  }
}

TEST_F(Wandering, FiresOnlyWithAWeaponControllerOnItsOwnObject) {
  for (const bool armed : {true, false}) {
    load(wander_rig(100.0f, -310, 620, {0, 0, 20}, {0, 0, 0},
                    armed ? R"({"type": "WeaponController"}, {"type": "WeaponLauncher", "fire_rate": 0},)" : ""));
    frames(3);
    EXPECT_EQ(wanderer().weapon.get() != nullptr, armed);
    auto* launcher = at("Wanderer").get_component<WeaponLauncher>();
    EXPECT_EQ(launcher && launcher->shots_fired() > 0, armed);
    EXPECT_EQ(get<Animator>("Wanderer").current_state() == "Attack", armed);
  }
}

}  // namespace
}  // namespace mm::test
