// ThirdPersonCameraRig: follows the character, turns with free drags and the look stick (not
// with a drag that starts on a button), keeps in front of walls, eases from where it was put.
#include "character_fixture.hpp"

#include <cmath>
#include <functional>

#include "engine/kits/character/third_person_camera_rig.hpp"
#include "engine/ui/ui_system.hpp"

namespace mm::test {
namespace {

constexpr float kDistance = 6.0f, kHeight = 3.0f, kLook = 1.5f;

class CameraRigTest : public CharacterTest {
 protected:
  CameraRigTest() {
    register_ui_types();
    engine.add_system(std::make_unique<UISystem>());  // 1280 x 720: one pixel per UI unit
  }

  // Ground, the player at `position` turned by `yaw` degrees, its camera rig under "Holder",
  // a button at (100..300, 100..300) pixels, and `more` root objects.
  void load_rig(const std::string& position = "[0, 0, 0]", float yaw = 0.0f, const std::string& more = "") {
    load(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
      {"name": "Player", "position": )" +
         position + R"(, "rotation": [0, )" + std::to_string(yaw) + R"(, 0], "components": [
        {"type": "Rigidbody", "mass": 80},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "ThirdPersonCharacter"},
        {"type": "ThirdPersonUserControl", "cam": "Holder/Cam"}]},
      {"name": "Holder", "children": [{"name": "Cam", "position": [0, 3, -6], "components": [
        {"type": "ThirdPersonCameraRig", "target": "Player", "distance": 6, "height": 3, "look_height": 1.5}]}]},
      {"name": "Button", "components": [
        {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 100],
         "size": [200, 200]}, {"type": "Image"}, {"type": "Button"}]})" +
         more + R"(]})");
  }

  SceneObject& cam() { return *engine.scene()->find_path("Holder/Cam"); }
  ThirdPersonCameraRig& rig() { return get<ThirdPersonCameraRig>("Holder/Cam"); }
  glm::vec3 pivot() { return player().position() + glm::vec3(0, kLook, 0); }
  // Where the rig rests for its present yaw and pitch.
  glm::vec3 rest() { return rig().rest_position(pivot(), rig().yaw(), rig().pitch()); }
  // The rest place behind a character facing `yaw_degrees`, at the default pitch.
  glm::vec3 behind(float yaw_degrees) {
    float y = glm::radians(yaw_degrees);
    return player().position() + glm::vec3(-kDistance * std::sin(y), kHeight, -kDistance * std::cos(y));
  }
  // True when the camera looks straight at the pivot.
  bool looks_at_pivot() { return glm::dot(cam().forward(), glm::normalize(pivot() - cam().position())) > 0.999f; }
};

float distance(glm::vec3 a, glm::vec3 b) { return glm::length(a - b); }

TEST_F(CameraRigTest, FollowsBehindAndAboveTheCharacterWhereverItGoes) {
  struct Case {
    const char* name;
    const char* position;
    float yaw;  // the character's heading when the rig takes over (degrees)
    std::function<void()> act;
    bool moves;
  };
  const Case cases[] = {
      {"standing, facing +Z", "[0, 0, 0]", 0.0f, [] {}, false},
      {"standing, facing +X", "[5, 0, 5]", 90.0f, [] {}, false},
      {"walking away from it", "[0, 0, 0]", 0.0f,
       [this] {
         axis("Vertical", 1);
         seconds(2);
       },
       true},
      // The character turns round and walks at the camera: the camera backs away, facing it.
      {"walking toward it", "[0, 0, 0]", 0.0f,
       [this] {
         axis("Vertical", -1);
         seconds(2);
       },
       true},
      {"walking sideways", "[0, 0, 0]", 0.0f,
       [this] {
         axis("Horizontal", 1);
         seconds(2);
       },
       true},
      {"teleported far", "[0, 0, 0]", 0.0f,
       [this] {
         player().set_position({60, 0, -40});
         frames(1);
       },
       true},
  };
  for (const Case& c : cases) {
    load_rig(c.position, c.yaw);
    seconds(1.0);  // it takes over from its place in the scene file
    glm::vec3 start = player().position();
    c.act();
    axis("Vertical", 0);
    axis("Horizontal", 0);
    EXPECT_NEAR(distance(cam().position(), behind(c.yaw)), 0.0f, 0.05f) << c.name << ": at its distance and height";
    EXPECT_TRUE(looks_at_pivot()) << c.name;
    EXPECT_EQ(distance(player().position(), start) > 5.0f, c.moves) << c.name << ": the character moved";
  }
  // The numbers themselves, once: behind +Z is -Z.
  load_rig();
  seconds(0.5);
  EXPECT_NEAR(distance(cam().position(), {0, 3, -6}), 0.0f, 0.01f);
}

TEST_F(CameraRigTest, TurnsWithADragOnFreeScreenOrTheLookStickAndTheCharacterWalksThatWay) {
  struct Case {
    const char* name;
    std::function<void()> act;
    float yaw, pitch;  // degrees turned: right and up positive
  };
  const Case cases[] = {
      {"drag right on free screen",
       [this] {
         input->script().pointer_down({900, 500});
         frames(1);
         input->script().pointer_move({1028, 500});  // 128 units: 32 degrees
         frames(1);
         input->script().pointer_up({1028, 500});
       },
       32.0f, 0.0f},
      {"drag starting on a button",
       [this] {
         input->script().pointer_down({200, 200});
         frames(1);
         input->script().pointer_move({328, 200});
         frames(1);
         input->script().pointer_move({900, 500});  // off the button and across free screen
         frames(1);
         input->script().pointer_up({900, 500});
       },
       0.0f, 0.0f},
      {"free drag across the button",
       [this] {
         input->script().pointer_down({500, 200});
         frames(1);
         input->script().pointer_move({200, 200});  // 300 units left, ending on the button
         frames(1);
         input->script().pointer_up({200, 200});
       },
       -75.0f, 0.0f},
      {"drag down: looks down from higher up",
       [this] {
         input->script().pointer_down({900, 500});
         frames(1);
         input->script().pointer_move({900, 460});
         frames(1);
         input->script().pointer_up({900, 460});
       },
       0.0f, 10.0f},
      {"look stick left for half a second",
       [this] {
         input->script().axis("Look X", -1);
         seconds(0.5);
         input->script().axis("Look X", 0);
       },
       -75.0f, 0.0f},
  };
  for (const Case& c : cases) {
    load_rig();
    seconds(0.5);
    float yaw0 = glm::degrees(rig().yaw()), pitch0 = glm::degrees(rig().pitch());
    c.act();
    frames(1);
    EXPECT_NEAR(glm::degrees(rig().yaw()) - yaw0, c.yaw, 0.5f) << c.name;
    EXPECT_NEAR(glm::degrees(rig().pitch()) - pitch0, c.pitch, 0.5f) << c.name;
    seconds(1.0);  // the turn eases in
    EXPECT_NEAR(distance(cam().position(), rest()), 0.0f, 0.05f) << c.name;
    EXPECT_TRUE(looks_at_pivot()) << c.name;
    // Forward is now the way the camera looks.
    glm::vec3 from = player().position();
    axis("Vertical", 1);
    seconds(1.0);
    axis("Vertical", 0);
    glm::vec3 walked = player().position() - from;
    walked.y = 0;
    float yaw = rig().yaw();
    EXPECT_GT(glm::dot(glm::normalize(walked), glm::vec3(std::sin(yaw), 0, std::cos(yaw))), 0.99f) << c.name;
  }
}

TEST_F(CameraRigTest, AWallBehindTheCharacterPullsTheCameraInFrontOfIt) {
  struct Case {
    const char* name;
    const char* box;  // components of a box whose near face is at z = -3.5
    bool pulls_in;
  };
  const Case cases[] = {
      {"a building", R"({"type": "BoxCollider", "size": [20, 10, 1]})", true},
      {"a trigger volume", R"({"type": "BoxCollider", "size": [20, 10, 1], "isTrigger": true})", false},
      {"a moving body",
       R"({"type": "Rigidbody", "mass": 50, "useGravity": false}, {"type": "BoxCollider", "size": [20, 10, 1]})",
       false},
  };
  for (const Case& c : cases) {
    load_rig("[0, 0, 0]", 0.0f,
             std::string(R"(, {"name": "Box", "position": [0, 5, -4], "components": [)") + c.box + "]}");
    seconds(0.5);
    glm::vec3 at = cam().position();
    if (c.pulls_in) {
      EXPECT_GT(at.z, -3.5f + 0.2f) << c.name << ": in front of the face, by about the margin";
      EXPECT_LT(at.z, -3.5f + 0.4f) << c.name;
      // Still on the line from the pivot to the rest place.
      glm::vec3 along = glm::normalize(rest() - pivot());
      EXPECT_NEAR(glm::length(glm::cross(at - pivot(), along)), 0.0f, 0.01f) << c.name;
      // Pulled in, it looks lower on the character (at half the pivot's height if it were
      // pulled in all the way), so the feet come within 30 degrees (half a usual view).
      glm::vec3 f = cam().forward();
      float across = glm::length(glm::vec2(at.x, at.z) - glm::vec2(player().position().x, player().position().z));
      float crossing = at.y + f.y / glm::length(glm::vec2(f.x, f.z)) * across;
      float pulled = 1.0f - glm::length(at - pivot()) / glm::length(rest() - pivot());
      EXPECT_NEAR(crossing, kLook * (1.0f - 0.5f * pulled), 0.02f) << c.name;
      EXPECT_GT(glm::dot(f, glm::normalize(player().position() - at)), std::cos(glm::radians(30.0f))) << c.name;
    } else {
      EXPECT_NEAR(distance(at, {0, 3, -6}), 0.0f, 0.01f) << c.name << ": not a wall";
    }
  }
}

TEST_F(CameraRigTest, TakesOverFromWhereItWasPlacedAndEasesToItsFollowPoseAboveTheGround) {
  struct Case {
    const char* name;
    glm::vec3 placed;
    bool starts_there;  // false: the first place it may take is above the ground
  };
  const Case cases[] = {
      {"at the character's feet", {10, 0, 10}, true},
      {"under the ground", {12, -2, 9}, false},
      {"far away, up high", {60, 30, -20}, true},
  };
  for (const Case& c : cases) {
    load_rig();
    seconds(0.5);
    // As the transformation controller does it: the holder off, the character and the
    // camera placed, the holder on again.
    engine.scene()->find_path("Holder")->set_active(false);
    frames(3);
    player().set_position({10, 0, 10});
    engine.scene()->find_path("Holder")->set_active(true);
    cam().set_position(c.placed);
    frames(1);
    if (c.starts_there) {
      EXPECT_LT(distance(cam().position(), c.placed), 0.2f * distance(c.placed, behind(0)))
          << c.name << ": starts there";
    }
    EXPECT_GT(cam().position().y, 0.1f) << c.name << ": above the ground from the first frame";
    float last = distance(cam().position(), behind(0));
    for (int i = 0; i < 60; ++i) {
      frames(1);
      float now = distance(cam().position(), behind(0));
      EXPECT_LE(now, last + 1e-4f) << c.name << ", frame " << i << ": always closer";
      EXPECT_GT(cam().position().y, 0.1f) << c.name << ", frame " << i << ": above the ground " << cam().position().x
                                          << " " << cam().position().y << " " << cam().position().z;
      last = now;
    }
    EXPECT_NEAR(last, 0.0f, 0.05f) << c.name << ": settled behind the character within a second";
  }
}

}  // namespace
}  // namespace mm::test
