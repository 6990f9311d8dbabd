// ThirdPersonCharacter: walking, falling and landing, the ground check and the animator states.
#include "character_fixture.hpp"

#include "engine/core/math.hpp"

namespace mm::test {
namespace {

TEST_F(CharacterTest, WalksForwardRelativeToTheCameraAtAboutItsSpeedAndFacesTheWayItGoes) {
  load_world("[0, 0, 0]", 90.0f);  // the camera looks along +X
  seconds(0.5);
  axis("Vertical", 1.0f);
  seconds(0.5);  // up to speed and turned
  glm::vec3 from = player().position();
  seconds(2.0);
  glm::vec3 moved = player().position() - from;
  EXPECT_NEAR(moved.x, 2.0f * character().move_speed, 0.1f * character().move_speed);
  EXPECT_NEAR(moved.z, 0.0f, 0.05f);
  EXPECT_NEAR(player().position().y, 0.0f, 0.05f) << "stays on the ground";
  EXPECT_GT(player().forward().x, 0.99f);
  EXPECT_NEAR(glm::length(player().up() - glm::vec3(0, 1, 0)), 0.0f, 1e-3f) << "stays upright";
  EXPECT_TRUE(character().grounded());

  axis("Vertical", 0.0f);
  seconds(0.2);
  EXPECT_LT(glm::length(velocity()), 0.05f);
}

TEST_F(CharacterTest, TurnsTowardTheMoveDirectionAtItsTurnSpeed) {
  load_world();
  character().turn_speed = 90.0f;
  control().set_enabled(false);  // steered by code here
  seconds(0.2);
  character().Move({-1, 0, 0}, false, false);  // a quarter turn to the left of +Z
  seconds(0.5);
  EXPECT_NEAR(euler_degrees(player().rotation()).y, -45.0f, 3.0f);
  seconds(1.0);
  EXPECT_NEAR(euler_degrees(player().rotation()).y, -90.0f, 0.5f) << "stops turning once it faces the move";
}

TEST_F(CharacterTest, FallsLandsAndReportsTheGroundAndItsNormal) {
  // A ramp tilted 10 degrees about X under the drop point.
  load_world("[0, 6, 0]", 0.0f, false, R"(,
    {"name": "Ramp", "position": [0, 1, 0], "rotation": [10, 0, 0],
     "components": [{"type": "BoxCollider", "size": [6, 0.2, 6]}]})");
  seconds(0.5);
  EXPECT_FALSE(character().grounded());
  EXPECT_EQ(character().ground_normal(), glm::vec3(0, 1, 0)) << "straight up in the air";
  EXPECT_LT(velocity().y, -3.0f) << "gravity pulls it down";
  seconds(1.5);
  ASSERT_TRUE(character().grounded());
  glm::vec3 ramp_up = quat_from_euler_degrees({10, 0, 0}) * glm::vec3(0, 1, 0);
  EXPECT_NEAR(glm::length(character().ground_normal() - ramp_up), 0.0f, 1e-3f);
  EXPECT_NEAR(player().position().y, 1.1f, 0.2f) << "rests on the ramp";

  // The hook saw the fall, then the landing on the ramp, in step with grounded().
  const auto& checks = character().checks;
  ASSERT_FALSE(checks.empty());
  EXPECT_FALSE(checks.front().hit);
  EXPECT_EQ(checks.back().ground, "Ramp");
  bool landed = false;
  for (const auto& c : checks) {
    EXPECT_EQ(c.hit, c.grounded_then);
    EXPECT_EQ(c.hit, !c.ground.empty());
    landed = landed || c.hit;
  }
  EXPECT_TRUE(landed);
}

TEST_F(CharacterTest, TheGroundCheckRunsOncePerPhysicsStepAndEveryCheckReachesTheHook) {
  load_world("[0, 3, 0]");
  seconds(1.0);
  EXPECT_GT(character().steps, 40);
  EXPECT_EQ(character().checks.size(), static_cast<std::size_t>(character().steps));
}

// Where the ground's top lies relative to the character's position, and whether it counts.
struct GroundCase {
  float surface;   // m above (+) or below (-) the position
  float distance;  // ground_check_distance
  bool grounded;
};

TEST_F(CharacterTest, TheGroundRayStartsATenthAboveThePositionAndReachesTheCheckDistance) {
  const GroundCase cases[] = {
      {+0.15f, 0.3f, false},  // above the ray's start
      {+0.05f, 0.3f, true},   // between the position and the ray's start
      {-0.19f, 0.3f, true},  {-0.21f, 0.3f, false}, {-0.49f, 0.6f, true}, {-0.51f, 0.6f, false},
  };
  // A thin plate whose top is y = 0; no physics step runs, so nothing moves.
  load(R"({"objects": [
    {"name": "Plate", "position": [0, -0.01, 0], "components": [{"type": "BoxCollider", "size": [10, 0.02, 10]}]},
    {"name": "Player", "components": [{"type": "Rigidbody", "mass": 80},
      {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
      {"type": "RecordingCharacter"}]}]})");
  for (const auto& c : cases) {
    character().ground_check_distance = c.distance;
    player().set_position({0, -c.surface, 0});
    EXPECT_EQ(character().check_ground(), c.grounded) << "surface " << c.surface << ", distance " << c.distance;
    EXPECT_EQ(character().checks.back().hit, c.grounded);
  }
}

TEST_F(CharacterTest, JumpsOffTheGroundAndLandsAgain) {
  load_world();
  control().set_enabled(false);
  seconds(0.3);
  character().Move({0, 0, 0}, false, true);
  frames(2, Time::kFixedStep);  // take-off, then one step in the air
  EXPECT_FALSE(character().grounded()) << "off the ground at the very next check";
  seconds(0.3);
  EXPECT_FALSE(character().grounded());
  EXPECT_GT(player().position().y, 0.8f);
  seconds(1.5);
  EXPECT_TRUE(character().grounded());
  EXPECT_NEAR(player().position().y, 0.0f, 0.05f);
  EXPECT_NEAR(velocity().y, 0.0f, 0.1f) << "one jump per request";
}

TEST_F(CharacterTest, PlaysItsLocomotionStatesAndLetsAnActionStateRunItsCourse) {
  load_world("[0, 2, 0]", 0.0f, true);
  control().set_enabled(false);
  Animator& anim = get<Animator>("Player/Robot");
  seconds(0.2);
  EXPECT_EQ(anim.current_state(), "Airborne");
  seconds(1.0);
  EXPECT_EQ(anim.current_state(), "Grounded");
  character().Move({0, 0, 1}, false, false);
  seconds(0.1);
  EXPECT_EQ(anim.current_state(), "Walk");

  character().play_state("Dive");  // 0.5 s, then "Grounded" by its own link
  seconds(0.3);
  EXPECT_EQ(anim.current_state(), "Dive") << "walking does not cut the action short";
  seconds(0.5);
  EXPECT_EQ(anim.current_state(), "Walk") << "locomotion resumes once the action has ended";

  anim.play("Death");  // played by someone else, with no way back
  seconds(2.0);
  EXPECT_EQ(anim.current_state(), "Death");
}

TEST_F(CharacterTest, WithoutAnAnimatorItJustMovesAndWithoutABodyItSaysWhy) {
  load_world();
  control().set_enabled(false);
  character().play_state("Dive");  // no animator: nothing happens
  seconds(0.2);
  character().Move({0, 0, 1}, false, false);
  seconds(0.5);
  EXPECT_GT(player().position().z, 0.5f);

  load(R"({"objects": [{"name": "Player", "components": [{"type": "RecordingCharacter"}]}]})");
  character().Move({0, 0, 1}, false, true);
  seconds(0.2);
  EXPECT_EQ(player().position(), glm::vec3(0.0f));
  bool reported = false;
  for (auto it = engine.log().begin_since(0); it != engine.log().end(); ++it)
    reported = reported || (it->level == LogLevel::Error &&
                            it->text.find("Player: ThirdPersonCharacter needs a Rigidbody") != std::string::npos);
  EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace mm::test
