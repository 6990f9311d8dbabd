// The chasing enemy on a small rig: the wake-up and walk distances, the per-frame turn and
// step (also while paused), firing only while facing the target, the 3-s target drop, the
// player refresh, and the destruction sequence a "Robot" touch starts.
#include <filesystem>

#include <glm/gtc/quaternion.hpp>

#include "app/engine_setup.hpp"
#include "enemies/ChasePlayer.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/physics.hpp"
#include "state/ScoreCountStatics.hpp"
#include "test_support.hpp"
#include "play_setup.hpp"

namespace mm::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

std::string vec(glm::vec3 v) { return fmt::format("[{}, {}, {}]", v.x, v.y, v.z); }

// The player at the origin; the enemy at `at`, turned `yaw` degrees (180: facing -Z, toward
// the player when it stands on +Z), with its player preset so the first frame already chases.
// `enemy_extra` adds components to the enemy, `extra` objects to the scene.
std::string chase_rig(glm::vec3 at, float yaw = 180.0f, const std::string& enemy_extra = "",
                      const std::string& extra = "", const std::string& chase = "") {
  return R"({"objects": [
  {"name": "Player", "tag": "Player"},
  {"name": "Enemy", "position": )" +
         vec(at) + R"(, "rotation": [0, )" + std::to_string(yaw) + R"(, 0], "components": [
    {"type": "Animator", "states": [{"name": "Walk"}, {"name": "Attack"}]}, )" +
         enemy_extra + R"({"type": "ChasePlayer", "player": "Player")" + chase + R"(}]})" +
         (extra.empty() ? "" : ",\n" + extra) + "]}";
}

// A controller with one launcher that may fire every frame.
const char* kGun = R"({"type": "WeaponController"}, {"type": "WeaponLauncher", "fire_rate": 0}, )";

float turn_between(glm::quat a, glm::quat b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

class Chasing : public EngineTest {
 protected:
  Chasing() {
    register_all_types();
    install_test_systems(engine, "chase");
    ScoreCountStatics::PlayerScore = 0;
  }
  SceneObject& at(const char* path) { return *engine.scene()->find_path(path); }
  ChasePlayer& chaser() { return get<ChasePlayer>("Enemy"); }
  const std::string& state() { return get<Animator>("Enemy").current_state(); }
};

TEST_F(Chasing, WakesInsideFiftyMetresStraightAndStopsWalkingAtFortyInThePlane) {
  struct Case {
    glm::vec3 at;
    const char* what;
    bool walks;    // steps 0.05 m and plays "Walk"
    bool engages;  // takes the player as its target, stands
  };
  const Case cases[] = {
      {{0, 0, 50}, "exactly 50 m: dormant", false, false},
      {{0, 30, 40}, "50 m straight (40 m in the plane): dormant", false, false},
      {{0, 0, 49.99f}, "just inside 50 m: walks", true, false},
      {{0, 0, 40.01f}, "just beyond 40 m: walks", true, false},
      {{0, 0, 40}, "exactly 40 m in the plane: engages", false, true},
      {{0, 29.9f, 40}, "40 m in the plane, 49.9 m straight: engages", false, true},
  };
  for (const Case& c : cases) {
    load(chase_rig(c.at));
    frames(1);
    const glm::vec3 moved = at("Enemy").position() - c.at;
    EXPECT_NEAR(glm::length(moved), c.walks ? 0.05f : 0.0f, 1e-5f) << c.what;
    if (c.walks) {
      EXPECT_NEAR(moved.z, -0.05f, 1e-5f) << c.what << ": along its forward, toward the player";
    }
    EXPECT_EQ(state() == "Walk", c.walks) << c.what;
    EXPECT_EQ(chaser().target.get() == &at("Player"), c.engages) << c.what;
  }
}

TEST_F(Chasing, KeepsTurningAndSteppingEveryFrameWhilePausedButTheEngagedTurnStops) {
  // Facing away from the player: each frame turns a tenth of the way, then steps.
  load(chase_rig({0, 0, 45}, 0.0f));
  engine.set_time_scale(0.0);
  const glm::quat facing = look_rotation({0, 0, -1});
  glm::quat expected = at("Enemy").rotation();
  glm::vec3 where = at("Enemy").position();
  for (int i = 0; i < 3; ++i) {
    frames(1);
    expected = glm::normalize(glm::slerp(expected, facing, 0.1f));
    where += expected * glm::vec3(0, 0, 1) * 0.05f;
    EXPECT_LT(turn_between(at("Enemy").rotation(), expected), 0.01f) << "frame " << i;
    EXPECT_NEAR(glm::distance(at("Enemy").position(), where), 0.0f, 1e-4f) << "frame " << i;
  }
  EXPECT_EQ(state(), "Walk");

  // Engaged with a decoy to its side: paused, only the player turn (a tenth) is left.
  const std::string decoy = R"({"name": "Decoy", "tag": "Decoy", "position": [30, 0, 20]})";
  load(chase_rig({0, 0, 20}, 90.0f, "", decoy, R"(, "TargetTag": ["Decoy"])"));
  frames(2);  // the finder's first answer for a new tag is empty; the second search finds it
  ASSERT_EQ(chaser().target.get(), &at("Decoy"));
  engine.set_time_scale(0.0);
  const glm::quat before = at("Enemy").rotation();
  frames(1);
  EXPECT_LT(turn_between(at("Enemy").rotation(), glm::normalize(glm::slerp(before, facing, 0.1f))), 0.01f);
  engine.set_time_scale(1.0);
  const glm::quat paused = at("Enemy").rotation();
  frames(1);
  EXPECT_GT(turn_between(at("Enemy").rotation(), glm::normalize(glm::slerp(paused, facing, 0.1f))), 1.0f)
      << "running, the engaged turn toward the decoy adds to the player turn";
}

TEST_F(Chasing, FiresAndPlaysAttackOnlyWhileFacingItsTarget) {
  struct Case {
    const char* what;
    glm::vec3 decoy;
    std::string gun;
    bool fires;
  };
  const Case cases[] = {
      {"target straight ahead", {0, 0, 10}, kGun, true},
      {"target to the side (outside the cone)", {30, 0, 20}, kGun, false},
      {"target ahead but no weapon controller", {0, 0, 10}, "", false},
  };
  for (const Case& c : cases) {
    load(chase_rig({0, 0, 20}, 180.0f, c.gun, R"({"name": "Decoy", "tag": "Decoy", "position": )" + vec(c.decoy) + "}",
                   R"(, "TargetTag": ["Decoy"])"));
    frames(2);  // the finder's first answer for "Decoy" is empty; the second search finds it
    ASSERT_EQ(chaser().target.get(), &at("Decoy")) << c.what;
    frames(1);  // the first engaged frame with a target
    auto* launcher = at("Enemy").get_component<WeaponLauncher>();
    EXPECT_EQ(launcher && launcher->shots_fired() == 1, c.fires) << c.what;
    EXPECT_EQ(state() == "Attack", c.fires) << c.what;
  }
}

TEST_F(Chasing, DropsItsTargetThreeSecondsAfterTakingItAndSearchesAgain) {
  load(chase_rig({0, 0, 20}, 180.0f, kGun));
  frames(1);
  ASSERT_EQ(chaser().target.get(), &at("Player"));
  const double taken = chaser().timeAIattack;
  EXPECT_NEAR(taken, engine.time().time, 1e-6);
  while (engine.time().time <= taken + 3.0) {
    EXPECT_EQ(chaser().target.get(), &at("Player")) << "at " << engine.time().time;
    frames(1);
  }
  EXPECT_EQ(chaser().target.get(), nullptr) << "dropped in the first engaged frame past 3 s";
  frames(1);
  EXPECT_EQ(chaser().target.get(), &at("Player"));
  EXPECT_GT(chaser().timeAIattack, taken + 3.0);
}

TEST_F(Chasing, FindsThePlayerByTagKeepsTheLastOneAndStandsStillWhenItIsGone) {
  const std::string rig = R"({"objects": [
    {"name": "Player", "tag": "Player"},
    {"name": "Enemy", "position": [0, 0, 45], "rotation": [0, 180, 0], "components": [{"type": "ChasePlayer"}]}]})";
  load(rig);
  frames(3);  // a physics step has run
  ASSERT_EQ(chaser().player.get(), &at("Player"));
  // Inactive: still chased at its last place.
  at("Player").set_active(false);
  glm::vec3 before = at("Enemy").position();
  frames(3);
  EXPECT_EQ(chaser().player.get(), &at("Player"));
  EXPECT_NEAR(before.z - at("Enemy").position().z, 0.15f, 1e-4f);
  // Destroyed: stands still.
  engine.scene()->destroy(at("Player"));
  frames(1);
  before = at("Enemy").position();
  frames(5);
  EXPECT_EQ(at("Enemy").position(), before);
}

// A "Robot" trigger box around the enemy's kinematic body; the box is enabled to touch.
std::string touch_rig() {
  return chase_rig({0, 0, 100}, 180.0f, R"({"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}, )",
                   R"({"name": "Kick", "tag": "Robot", "position": [0, 0, 100], "components": [
                       {"type": "BoxCollider", "isTrigger": true, "enabled": false, "size": [2, 2, 2]}]},
                      {"name": "Kick2", "tag": "Robot", "position": [0, 0, 100], "components": [
                       {"type": "BoxCollider", "isTrigger": true, "enabled": false, "size": [2, 2, 2]}]},
                      {"name": "Shove", "tag": "Untagged", "position": [0, 0, 100], "components": [
                       {"type": "BoxCollider", "isTrigger": true, "enabled": false, "size": [2, 2, 2]}]})");
}

class Doomed : public Chasing {
 protected:
  void touch(const char* with) {
    at(with).get_component<Collider>()->set_enabled(true);
    frames(1);
    at(with).get_component<Collider>()->set_enabled(false);
  }
  std::size_t objects() { return engine.scene()->object_count(); }
  bool alive() { return engine.scene()->find_path("Enemy") != nullptr; }
};

TEST_F(Doomed, ARobotTouchBlowsTheEnemyUpThreePointTwoSecondsLaterForFiveHundred) {
  // No enemy health has started in this scene: the sequence makes no death effect.
  load(touch_rig());
  frames(2);
  touch("Shove");
  frames(10);
  EXPECT_EQ(engine.scene()->running_sequences(), 0u) << "only a \"Robot\" collider dooms it";
  touch("Kick");
  const double touched = engine.time().time;  // the entry came in this frame's physics step
  ASSERT_EQ(engine.scene()->running_sequences(), 1u) << "the kick's entry started the destruction";
  const std::size_t count = objects();
  while (engine.time().time < touched + 3.15) frames(1);
  EXPECT_TRUE(alive());
  EXPECT_EQ(ScoreCountStatics::PlayerScore, 0);
  while (engine.time().time < touched + 3.25) frames(1);
  EXPECT_FALSE(alive());
  EXPECT_EQ(ScoreCountStatics::PlayerScore, 500);
  EXPECT_EQ(objects(), count - 1) << "the enemy went, and no effect was made";
}

TEST_F(Doomed, IsPaidForOnceWhateverHowManyTouchesDoomIt) {
  struct Case {
    const char* what;
    int frames_between;  // between the two touches
  };
  const Case cases[] = {{"two touches in one physics step", 0}, {"a second touch a second later", 60}};
  for (const Case& c : cases) {
    ScoreCountStatics::PlayerScore = 0;
    load(touch_rig());
    frames(2);
    at("Kick").get_component<Collider>()->set_enabled(true);
    if (c.frames_between) frames(c.frames_between);
    at("Kick2").get_component<Collider>()->set_enabled(true);
    frames(2);
    ASSERT_EQ(engine.scene()->running_sequences(), 2u) << c.what;
    frames(60 * 5);
    EXPECT_FALSE(alive()) << c.what;
    EXPECT_EQ(ScoreCountStatics::PlayerScore, 500) << c.what;
    EXPECT_EQ(engine.scene()->running_sequences(), 0u) << c.what;
  }
}

}  // namespace
}  // namespace mm::test
