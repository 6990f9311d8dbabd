// ThirdPersonUserControl: axes into camera-relative moves, the physics-step hook, disabling.
#include "character_fixture.hpp"

#include "engine/core/math.hpp"

namespace mm::test {
namespace {

// Writes down the axes it is handed at each physics step, and what the character was asked
// to do until then.
class RecordingControl : public ThirdPersonUserControl {
 public:
  // Grows in step with move_before: each hook call adds one entry to both, so the same index in
  // the two describes the same physics step. x holds the horizontal axis and y the vertical one.
  std::vector<glm::vec2> seen;
  std::vector<glm::vec3> move_before;

 protected:
  void on_physics_step(float h, float v) override {
    seen.push_back({h, v});
    // Reads the move still stored on the character, which makes the order of hook and Move visible
    // to the test.
    move_before.push_back(character()->requested_move());
  }
};

class UserControlTest : public CharacterTest {
 protected:
  // The base fixture's constructor runs first, so the character kit's types are registered before
  // this subclass names one of them as its base.
  UserControlTest() { register_type<RecordingControl, ThirdPersonUserControl>("RecordingControl"); }
};

// One camera setup with one pair of axis values, and the world-space move they should give.
struct ViewCase {
  const char* name;
  const char* camera;  // objects added to the scene: none, "Cam" (the field) or a "MainCamera"
  // When false the player's JSON leaves "cam" out, so the view has to come from an object tagged
  // MainCamera or, failing that, from the world axes.
  bool use_field;
  float h, v;
  glm::vec3 move;
};

TEST_F(UserControlTest, TurnsTheAxesIntoAMoveRelativeToTheCamera) {
  // Axes (1, 1) have length 1.414; cut back to length 1, each part becomes 0.7071.
  const float d = std::sqrt(0.5f);
  // A yaw of 90 degrees turns +Z into +X and +X into -Z, hence the first two results. The pitched
  // cameras still expect a move of full length in the ground plane, even looking straight down,
  // where the forward vector has no horizontal part.
  const ViewCase cases[] = {
      {"field, yawed 90", R"({"name": "Cam", "rotation": [0, 90, 0]})", true, 0, 1, {1, 0, 0}},
      {"field, yawed 90, right", R"({"name": "Cam", "rotation": [0, 90, 0]})", true, 1, 0, {0, 0, -1}},
      {"field, pitched down 40", R"({"name": "Cam", "rotation": [40, 180, 0]})", true, 0, 1, {0, 0, -1}},
      {"field, looking straight down", R"({"name": "Cam", "rotation": [90, 0, 0]})", true, 0, 1, {0, 0, 1}},
      {"diagonal is shortened", R"({"name": "Cam"})", true, 1, 1, {d, 0, d}},
      {"main camera by tag",
       R"({"name": "View", "tag": "MainCamera", "rotation": [0, 180, 0]})",
       false,
       0,
       1,
       {0, 0, -1}},
      {"inactive main camera",
       R"({"name": "View", "tag": "MainCamera", "active": false, "rotation": [0, 180, 0]})",
       false,
       0,
       1,
       {0, 0, 1}},
      {"no camera: world axes", R"({"name": "Other"})", false, -0.5f, 0, {-0.5f, 0, 0}},
  };
  for (const auto& c : cases) {
    load(std::string(R"({"objects": [)") + c.camera + R"(,
      {"name": "Player", "components": [{"type": "ThirdPersonUserControl")" +
         (c.use_field ? R"(, "cam": "Cam")" : "") + R"(}]}]})");
    // Called directly with the case's axes, so neither the input script nor a character is needed;
    // the player here has only the control.
    glm::vec3 move = control().camera_relative(c.h, c.v);
    EXPECT_NEAR(glm::length(move - c.move), 0.0f, 1e-4f) << c.name;
  }
}

TEST_F(UserControlTest, AHeldVerticalAxisWalksTheCharacterAlongTheCameraForward) {
  load_world("[0, 0, 0]", -90.0f);  // the camera looks along -X
  seconds(0.3);
  axis("Vertical", 1.0f);
  seconds(1.5);
  EXPECT_LT(player().position().x, -4.0f);
  EXPECT_NEAR(player().position().z, 0.0f, 0.05f);
  EXPECT_LT(player().forward().x, -0.99f);
  EXPECT_NEAR(character().requested_move().x, -1.0f, 1e-4f);

  // The camera turns: the same axis now walks along its new forward.
  engine.scene()->find_path("Cam")->set_rotation(quat_from_euler_degrees({0, 180, 0}));
  // Taken before any frame runs with the turned camera, so the distance below holds nothing of the
  // earlier walk along -X.
  glm::vec3 from = player().position();
  seconds(1.0);
  glm::vec3 moved = player().position() - from;
  EXPECT_LT(moved.z, -2.5f);
  EXPECT_NEAR(moved.x, 0.0f, 0.1f);
}

TEST_F(UserControlTest, DisablingItStopsTheCharacterWhileTheAxesAreStillHeld) {
  load_world();
  seconds(0.3);
  axis("Horizontal", 1.0f);
  seconds(1.0);
  ASSERT_GT(glm::length(velocity()), 3.0f);
  control().set_enabled(false);
  seconds(0.2);
  // Disabling has to clear the request as well: a move left standing would keep the character
  // walking although nothing steers it any more.
  EXPECT_EQ(character().requested_move(), glm::vec3(0.0f));
  glm::vec3 stopped_at = player().position();
  EXPECT_LT(glm::length(velocity()), 0.05f);
  seconds(0.5);
  EXPECT_NEAR(glm::length(player().position() - stopped_at), 0.0f, 0.01f);

  // The axis was never let go, so enabling alone must be enough to set the character moving.
  control().set_enabled(true);
  seconds(0.5);
  EXPECT_GT(player().position().x, stopped_at.x + 1.0f) << "enabled again, it answers the axes again";
}

TEST_F(UserControlTest, TheHookSeesTheAxesAtTheStartOfEveryPhysicsStep) {
  // Built by hand because load_world() attaches the plain ThirdPersonUserControl. There is no
  // camera in it, so the axes map straight onto world X and Z.
  load(R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
    {"name": "Player", "components": [{"type": "Rigidbody", "mass": 80},
      {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
      {"type": "RecordingCharacter"}, {"type": "RecordingControl"}]}]})");
  auto& rec = get<RecordingControl>("Player");
  axis("Horizontal", 0.25f);
  axis("Vertical", -0.5f);
  seconds(0.5);
  ASSERT_EQ(rec.seen.size(), static_cast<std::size_t>(character().steps));
  EXPECT_EQ(rec.seen.back(), glm::vec2(0.25f, -0.5f));
  // Called before this step's Move: the first step saw the character still unasked.
  EXPECT_EQ(rec.move_before.front(), glm::vec3(0.0f));
  // By the last step the stored move is the one from the step before. Its length is about 0.56,
  // under 1, so it is not shortened.
  EXPECT_NEAR(glm::length(rec.move_before.back() - glm::vec3(0.25f, 0, -0.5f)), 0.0f, 1e-4f);
}

TEST_F(UserControlTest, ATapOfJumpBetweenPhysicsStepsStillJumps) {
  load_world();
  seconds(0.3);
  // Down and up again within one short frame, which may hold no physics step.
  input->script().key("Jump", true);
  // The key is up again before the longer run below, so the press has to be remembered until a
  // physics step can use it.
  engine.frame(0.001);
  input->script().key("Jump", false);
  seconds(0.3);
  EXPECT_GT(player().position().y, 0.5f);
  EXPECT_FALSE(character().grounded());
}

}  // namespace
}  // namespace mm::test
