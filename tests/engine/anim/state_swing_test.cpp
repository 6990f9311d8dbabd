/*
 * Checks that StateSwing turns its part objects according to the state its Animator is in. Each
 * test builds a rig with an Animator and a StateSwing on the same object, plays a state, runs
 * frames and measures how far each leg is from an expected rotation. The ease value in the recipe
 * decides whether the pose follows at once or gradually.
 */
#include "engine/anim/state_swing.hpp"

#include "engine/anim/anim.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/math.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

// How far (degrees) an object's local rotation is from the given Euler rotation.
float degrees_from(const SceneObject& o, glm::vec3 euler) {
  // A quaternion and its negative are the same rotation, hence the absolute value. Rounding can
  // push the dot product just above 1, where acos gives NaN, hence the min. Two rotations 60
  // degrees apart have a dot of cos 30 = 0.866, and doubling the acos gives 60 back.
  float d = std::abs(glm::dot(o.local_rotation(), quat_from_euler_degrees(euler)));
  return glm::degrees(2.0f * std::acos(std::min(d, 1.0f)));
}

class StateSwingTest : public EngineTest {
 protected:
  // Call this first in a test: the pointers below are null until it has run. LegL rests at 90
  // degrees about y and LegR unrotated, so a swing that replaced the rest rotation would show on
  // LegL.
  void make(double ease) {
    register_anim_types();
    load(R"({"objects": [{"name": "Rig", "components": [
        {"type": "Animator", "default_state": "Idle", "states": [{"name": "Idle", "length": 2},
          {"name": "Walk", "length": 1}, {"name": "Kick", "length": 0.8, "loop": false, "next": "Idle"}]},
        {"type": "StateSwing", "animator": "Rig", "ease": )" +
         std::to_string(ease) + R"(, "parts": ["Rig/LegL", "Rig/LegR"],
          "states": [{"state": "Walk", "swing": [[30, 0, 0], [-30, 0, 0]]},
                     {"state": "Kick", "swing": [[0, 0, 0], [-80, 0, 0]]}]}],
      "children": [{"name": "LegL", "rotation": [0, 90, 0]}, {"name": "LegR"}]}]})");
    frames(1);
    animator = &get<Animator>("Rig");
    left = engine.scene()->find_path("Rig/LegL");
    right = engine.scene()->find_path("Rig/LegR");
  }
  Animator* animator = nullptr;
  SceneObject *left = nullptr, *right = nullptr;
};

TEST_F(StateSwingTest, ALoopingStateSwingsThereAndBackOncePerLoopFromTheRestRotation) {
  make(0.0);
  EXPECT_LT(degrees_from(*left, {0, 90, 0}), 0.01f) << "at rest in a state without swings";
  animator->play("Walk");
  frames(15);  // a quarter of the loop: the peak
  EXPECT_LT(degrees_from(*right, {-30, 0, 0}), 0.5f);
  // The rest rotation stands on the left, so the swing happens about the part's own rested axes.
  // The other order would give a different pose.
  glm::quat want = quat_from_euler_degrees({0, 90, 0}) * quat_from_euler_degrees({30, 0, 0});
  EXPECT_NEAR(std::abs(glm::dot(left->local_rotation(), want)), 1.0f, 1e-4f) << "the swing turns the rest pose";
  frames(15);  // half: back through rest
  EXPECT_LT(degrees_from(*right, {0, 0, 0}), 0.5f);
  frames(15);  // three quarters: the other way
  EXPECT_LT(degrees_from(*right, {30, 0, 0}), 0.5f);
}

TEST_F(StateSwingTest, AOnceStateGoesOutAndBackThenTheNextStateRests) {
  make(0.0);
  animator->play("Kick");
  // A state that does not loop peaks halfway through, while the looping Walk peaks at a quarter.
  frames(24);  // 0.4 s of 0.8
  EXPECT_LT(degrees_from(*right, {-80, 0, 0}), 0.5f);
  EXPECT_LT(degrees_from(*left, {0, 90, 0}), 0.01f) << "a zero swing keeps the part at rest";
  // 24 + 30 frames are 0.9 s, past the 0.8 s of Kick, so its next state has taken over.
  frames(30);
  EXPECT_EQ(animator->current_state(), "Idle");
  EXPECT_LT(degrees_from(*right, {0, 0, 0}), 0.01f);
}

TEST_F(StateSwingTest, EasingFollowsAChangeOverTimeAndTimeScaleZeroHoldsThePose) {
  make(0.5);
  animator->play("Walk");
  // Without easing, this is the moment of the full 30 degree swing.
  frames(15);
  const float eased = degrees_from(*right, {0, 0, 0});
  EXPECT_GT(eased, 1.0f);
  EXPECT_LT(eased, 25.0f) << "not yet at the 30 degree peak";
  engine.set_time_scale(0.0);
  const glm::quat held = right->local_rotation();
  frames(30);
  // The comparison is exact: even a tiny drift while time stands still fails.
  EXPECT_EQ(right->local_rotation(), held);
}

TEST_F(StateSwingTest, AStateWithTooFewSwingsWarnsWithTheObjectAndLeavesTheRestAtRest) {
  register_anim_types();
  load(R"({"objects": [{"name": "Rig", "components": [
      {"type": "Animator", "default_state": "Walk", "states": [{"name": "Walk", "length": 1}]},
      {"type": "StateSwing", "animator": "Rig", "ease": 0, "parts": ["Rig/A", "Rig/B"],
        "states": [{"state": "Walk", "swing": [[40, 0, 0]]}]}],
    "children": [{"name": "A"}, {"name": "B"}]}]})");
  Lines warnings = log_lines(engine.log(), LogLevel::Warning);
  // ASSERT rather than EXPECT, because the next check indexes the first warning.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("StateSwing on 'Rig': state 'Walk' gives 1 swings for 2 parts"), std::string::npos)
      << warnings[0];
  // This brings the 1 s loop to about a quarter, near the peak of A's 40 degree swing. B has no
  // swing of its own and must not move.
  frames(16);
  EXPECT_LT(degrees_from(*engine.scene()->find_path("Rig/A"), {40, 0, 0}), 1.0f);
  EXPECT_LT(degrees_from(*engine.scene()->find_path("Rig/B"), {0, 0, 0}), 0.01f);
}

}  // namespace
}  // namespace mm::test
