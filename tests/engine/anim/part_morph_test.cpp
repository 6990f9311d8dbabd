/*
 * Checks how PartMorph moves named parts of a model from one list of poses to another. Showing the
 * model starts the morph and puts the parts in the first pose at once; frames then carry them
 * along a smoothstep curve until the duration is over, after which the parts are left alone. Each
 * frame is a sixtieth of a second, so a duration of 1 s is 60 frames, and the tests look at frame
 * 59 as well as 60 to fix the moment it ends. Pausing, hiding halfway, missing poses and a zero
 * duration are covered too.
 */
#include "engine/anim/part_morph.hpp"

#include "engine/anim/anim.hpp"
#include "engine/core/math.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

// A quaternion and its negative are the same turn, so the absolute value of the dot product is
// compared with 1. A tolerance of 1e-5 there lets through a turn of about half a degree.
void expect_pose(const SceneObject& o, glm::vec3 p, glm::vec3 euler, const char* when) {
  EXPECT_NEAR(glm::distance(o.local_position(), p), 0.0f, 1e-4f) << o.name() << " " << when;
  glm::quat want = quat_from_euler_degrees(euler);
  EXPECT_NEAR(std::abs(glm::dot(o.local_rotation(), want)), 1.0f, 1e-5f) << o.name() << " " << when;
}

class PartMorphTest : public EngineTest {
 protected:
  PartMorphTest() {
    register_anim_types();
    // The model starts hidden, so each test picks the moment the morph begins. Arm's own place,
    // (5, 5, 5), is in neither pose, which makes it plain whether a pose has been applied.
    load(R"({"objects": [{"name": "Model", "active": false, "components": [{"type": "PartMorph", "duration": 1.0,
        "parts": ["Model/Arm", "Model/Leg"],
        "from": [{"position": [0, 0, 0], "rotation": [0, 0, 0]}, {"position": [1, 0, 0]}],
        "to":   [{"position": [0, 2, 0], "rotation": [90, 0, 0]}, {"position": [1, 0, 4], "rotation": [0, 180, 0]}]}],
      "children": [{"name": "Arm", "position": [5, 5, 5]}, {"name": "Leg"}]}]})");
    model = engine.scene()->find_path("Model");
    arm = engine.scene()->find_path("Model/Arm");
    leg = engine.scene()->find_path("Model/Leg");
    morph = model->get_component<PartMorph>();
  }
  // These point into the scene loaded above. A test that loads another scene has to look its
  // objects up again.
  SceneObject *model, *arm, *leg;
  PartMorph* morph;
};

TEST_F(PartMorphTest, ActivationAppliesTheFirstPoseAtOnce) {
  expect_pose(*arm, {5, 5, 5}, {0, 0, 0}, "while hidden");
  model->set_active(true);
  // No frame has run since the activation, so the parts are never seen in their old places.
  expect_pose(*arm, {0, 0, 0}, {0, 0, 0}, "on activation");
  EXPECT_TRUE(morph->playing());
}

TEST_F(PartMorphTest, PartsReachTheTargetPoseAtTheDurationAndNotBefore) {
  model->set_active(true);
  frames(30);
  expect_pose(*arm, {0, 1, 0}, {45, 0, 0}, "halfway (smoothstep is symmetric)");
  // At 59/60 the smoothstep is about 0.9992, which leaves Leg some 3 mm short on its 4 m path,
  // well above the 1e-4 tolerance.
  frames(29);
  EXPECT_FALSE(morph->finished());
  EXPECT_GT(glm::distance(leg->local_position(), glm::vec3(1, 0, 4)), 1e-4f);
  frames(1);
  EXPECT_TRUE(morph->finished());
  expect_pose(*arm, {0, 2, 0}, {90, 0, 0}, "at the end");
  expect_pose(*leg, {1, 0, 4}, {0, 180, 0}, "at the end");
  // Moved by hand after the end: a morph that went on writing its last pose would pull the part
  // back.
  leg->set_local_position({9, 9, 9});
  frames(5);
  EXPECT_EQ(leg->local_position(), glm::vec3(9, 9, 9)) << "a finished morph leaves the parts alone";
}

// Has no scene of its own, since its test loads one whose poses carry scales.
class PartMorphScaleTest : public EngineTest {};

TEST_F(PartMorphScaleTest, ScaleBlendsOnlyForPartsWhosePosesGiveOne) {
  register_anim_types();
  // Wheel's poses give a scale, Plate's only a position. Halfway, Wheel is at the mean of both
  // ends: (0.2 + 1) / 2 = 0.6 and (0.2 + 2) / 2 = 1.1.
  load(R"({"objects": [{"name": "Model", "active": false, "components": [{"type": "PartMorph", "duration": 1.0,
      "parts": ["Model/Wheel", "Model/Plate"],
      "from": [{"scale": [0.2, 0.2, 0.2]}, {"position": [0, 1, 0]}],
      "to":   [{"scale": [1, 2, 1]},       {"position": [0, 2, 0]}]}],
    "children": [{"name": "Wheel"}, {"name": "Plate", "scale": [3, 3, 3]}]}]})");
  SceneObject& wheel = *engine.scene()->find_path("Model/Wheel");
  SceneObject& plate = *engine.scene()->find_path("Model/Plate");
  engine.scene()->find_path("Model")->set_active(true);
  EXPECT_NEAR(glm::distance(wheel.local_scale(), glm::vec3(0.2f)), 0.0f, 1e-5f) << "first pose at once";
  frames(30);
  EXPECT_NEAR(glm::distance(wheel.local_scale(), glm::vec3(0.6f, 1.1f, 0.6f)), 0.0f, 1e-4f) << "halfway";
  frames(30);
  EXPECT_NEAR(glm::distance(wheel.local_scale(), glm::vec3(1, 2, 1)), 0.0f, 1e-5f) << "at the end";
  EXPECT_EQ(plate.local_scale(), glm::vec3(3.0f)) << "poses without a scale leave the part's own";
}

TEST_F(PartMorphTest, EasingStartsAndEndsSlowly) {
  model->set_active(true);
  frames(6);  // 0.1 of the way: smoothstep gives 0.028
  // 3 * 0.1^2 - 2 * 0.1^3 = 0.028 of the 2 m path, so 0.056; a straight blend would already be at
  // 0.2.
  EXPECT_NEAR(arm->local_position().y, 2.0f * 0.028f, 1e-4f);
}

TEST_F(PartMorphTest, ReactivationRestartsFromTheFirstPose) {
  model->set_active(true);
  frames(45);
  model->set_active(false);
  model->set_active(true);
  expect_pose(*arm, {0, 0, 0}, {0, 0, 0}, "after reactivation");
  // A full 60 frames are needed again. Had the 45 frames from before been kept, the morph would be
  // finished after 15.
  frames(59);
  EXPECT_FALSE(morph->finished());
  frames(1);
  EXPECT_TRUE(morph->finished());
}

TEST_F(PartMorphTest, TimeScaleZeroHoldsTheMorph) {
  model->set_active(true);
  frames(30);
  engine.set_time_scale(0.0);
  // Twice the morph's whole length, so any time leaking through the pause would show in the
  // progress.
  frames(120);
  EXPECT_NEAR(morph->progress(), 0.5, 1e-9);
  expect_pose(*arm, {0, 1, 0}, {45, 0, 0}, "frozen halfway");
}

TEST_F(PartMorphTest, PartsWithoutPosesStayPutWithOneWarning) {
  // Taken before the load, so a warning given while the scene loads is counted as well.
  std::uint64_t since = engine.log().next_serial();
  load(R"({"objects": [{"name": "M", "components": [{"type": "PartMorph", "duration": 0.5,
        "parts": ["M/A", "M/B"], "from": [{"position": [0, 0, 0]}], "to": [{"position": [0, 3, 0]}]}],
      "children": [{"name": "A"}, {"name": "B", "position": [7, 0, 0]}]}]})");
  SceneObject* m = engine.scene()->find_path("M");
  frames(30);
  m->set_active(false);
  // Starts the morph a second time; the log must still hold one warning. Poses pair up with parts
  // by position in the list, so with one pose on each side only A moves, and B stays at x = 7.
  m->set_active(true);
  frames(30);
  EXPECT_EQ(log_lines(engine.log(), LogLevel::Warning, since),
            Lines{"PartMorph on 'M': 2 parts but 1 'from' and 1 'to' poses; only the first 1 parts move"});
  EXPECT_NEAR(engine.scene()->find_path("M/A")->local_position().y, 3.0f, 1e-5f);
  EXPECT_EQ(engine.scene()->find_path("M/B")->local_position(), glm::vec3(7, 0, 0));
}

TEST_F(PartMorphTest, ANonPositiveDurationIsALoadError) {
  // Zero is the edge of the refused range. The component lists no parts, so the duration is
  // checked even when there is nothing to move.
  std::string error =
      load_error(R"({"objects": [{"name": "M", "components": [{"type": "PartMorph", "duration": 0}]}]})");
  EXPECT_NE(error.find("duration must be above 0"), std::string::npos) << error;
}

}  // namespace
}  // namespace mm::test
