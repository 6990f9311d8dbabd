#pragma once
// A flat ground whose top is y = 0 and a walking character on it, for the character kit tests.
#include <string>
#include <vector>

#include "engine/anim/anim.hpp"
#include "engine/anim/animator.hpp"
#include "engine/input/input_system.hpp"
#include "engine/kits/character/character.hpp"
#include "engine/kits/character/third_person_character.hpp"
#include "engine/kits/character/third_person_user_control.hpp"
#include "engine/physics/physics.hpp"
#include "test_support.hpp"

namespace mm::test {

// Writes down every ground check it is told about, with what the ray hit.
class RecordingCharacter : public ThirdPersonCharacter {
 public:
  struct Check {
    bool hit;
    std::string ground;  // name of the object hit, "" for none
    bool grounded_then;
  };
  std::vector<Check> checks;
  int steps = 0;

  void fixed_update() override {
    ++steps;
    ThirdPersonCharacter::fixed_update();
  }

 protected:
  void on_ground_check(bool hit, const RaycastHit* ground) override {
    checks.push_back({hit, ground ? ground->object->name() : "", grounded()});
  }
};

// States the kit plays by default, and one action state that leads back to them.
inline const char* kRobotWithAnimator = R"(
  {"name": "Robot", "components": [{"type": "Animator", "default_state": "Grounded", "states": [
    {"name": "Grounded", "length": 1}, {"name": "Airborne", "length": 1}, {"name": "Walk", "length": 1},
    {"name": "Dive", "length": 0.5, "loop": false, "next": "Grounded"},
    {"name": "Death", "length": 1, "loop": false}]}]})";

class CharacterTest : public EngineTest {
 protected:
  CharacterTest() {
    register_physics_types();
    register_anim_types();
    register_input_types();
    register_character_types();
    register_type<RecordingCharacter, ThirdPersonCharacter>("RecordingCharacter");
    engine.add_system(std::make_unique<PhysicsSystem>());
    input = &engine.add_system(std::make_unique<InputSystem>());
  }

  // Ground, an object "Cam" yawed by `camera_yaw` degrees, and "Player" standing at
  // `position`, with its Animator on the child "Robot" when `animated`.
  Scene& load_world(const std::string& position = "[0, 0, 0]", float camera_yaw = 0.0f, bool animated = false,
                    const std::string& more_objects = "") {
    return load(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
      {"name": "Cam", "position": [0, 3, -6], "rotation": [0, )" +
                std::to_string(camera_yaw) + R"(, 0]},
      {"name": "Player", "position": )" +
                position + R"(, "components": [
        {"type": "Rigidbody", "mass": 80},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "RecordingCharacter"},
        {"type": "ThirdPersonUserControl", "cam": "Cam"}],
       "children": [)" +
                (animated ? std::string(kRobotWithAnimator) : "") + R"(]})" + more_objects + R"(]})");
  }

  SceneObject& player() { return *engine.scene()->find_path("Player"); }
  RecordingCharacter& character() { return get<RecordingCharacter>("Player"); }
  ThirdPersonUserControl& control() { return get<ThirdPersonUserControl>("Player"); }
  glm::vec3 velocity() { return player().get_component<Rigidbody>()->velocity(); }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  void axis(const char* name, float value) { input->script().axis(name, value); }

  InputSystem* input = nullptr;
};

}  // namespace mm::test
