/*
 * Flies a helicopter on scripted input through whole engine frames and checks its height hold,
 * steering, rotors, engine sound, trigger events and chase camera. heli_scene() builds the JSON
 * for a ground, the helicopter and its child objects; tests load it either just above the ground
 * or, through load_hovering(), settled at 20 m. Each test then sets keys or axes on the input
 * script, lets some seconds pass and compares the body's position and rotation with the start.
 * Scripted input stays set until it is changed, so a test has to release what it pressed before
 * checking how the helicopter settles.
 */
#include <cmath>

#include "engine/audio/audio.hpp"
#include "engine/input/input_system.hpp"
#include "engine/kits/helicopter/helicopter.hpp"
#include "engine/kits/helicopter/helicopter_controller.hpp"
#include "engine/physics/physics.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

// The game's kind of reaction: a subclass counting the trigger volumes it flies into.
class CountingHelicopter : public HelicopterController {
 public:
  int entries = 0;
  // Counts every collider that enters, whatever its tag.
  void on_trigger_enter(Collider& other) override { ++entries; }
};

// Runs the registrations once per process, although each test builds a new fixture.
// CountingHelicopter goes last because it names a helicopter kit type as its base.
void register_types_once() {
  static const bool once = [] {
    register_physics_types();
    register_audio_types();
    register_helicopter_types();
    register_type<CountingHelicopter, HelicopterController>("CountingHelicopter");
    return true;
  }();
  (void)once;
}

// y is the height of the body's centre. The collider is 1.5 high, so y = 0.76 leaves its underside
// 0.01 above the ground. Text in `more` is spliced in right after the helicopter object and must
// therefore begin with a comma.
std::string heli_scene(float y, const std::string& more = "") {
  return R"({"objects": [{"name": "Ground", "position": [0, -0.5, 0],
      "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
    {"name": "Heli", "position": [0, )" +
         std::to_string(y) + R"(, 0], "components": [
      {"type": "Rigidbody", "mass": 1500}, {"type": "BoxCollider", "size": [2, 1.5, 5]},
      {"type": "CountingHelicopter", "spool_up_time": 0.5,
       "main_rotor": "Heli/MainRotor", "tail_rotor": "Heli/TailRotor", "engine_sound": "Heli"},
      {"type": "AudioSource", "clip": {"kind": "engine", "frequency": 40, "duration": 0.5}}],
     "children": [{"name": "MainRotor", "position": [0, 1, 0]}, {"name": "TailRotor", "position": [0, 0.5, -3]},
                  {"name": "FlyCamera", "components": [{"type": "HelicopterCamera"}]}]})" +
         more + "]}";
}

class Helicopter : public EngineTest {
 protected:
  Helicopter() {
    register_types_once();
    engine.add_system(std::make_unique<InputSystem>());
    engine.add_system(std::make_unique<PhysicsSystem>());
  }
  ScriptInput& script() { return engine.system<InputSystem>()->script(); }
  // Rounds to whole frames at 60 per second, so 1.5 s is 90 frames.
  void seconds(double s) { frames(static_cast<int>(std::lround(s * 60.0))); }
  SceneObject& heli() { return *engine.scene()->find_path("Heli"); }
  CountingHelicopter& controller() { return *heli().get_component<CountingHelicopter>(); }
  // Radians from +Z, positive toward +X, so a right turn counts up. The value wraps at half a
  // turn, which limits how long a test may yaw before its sign flips.
  float heading() {
    glm::vec3 f = heli().forward();
    return std::atan2(f.x, f.z);
  }
  // Hovering at 20 m, spooled up and settled.
  void load_hovering(const std::string& more = "") {
    load(heli_scene(20.0f, more));
    // Four seconds is eight times the scene's spool_up_time of 0.5, which leaves time to climb
    // back the height lost before the engine had full power.
    seconds(4.0);
  }
};

TEST_F(Helicopter, ClimbsWithLiftStopsWhenItEndsAndSinksWithDown) {
  load(heli_scene(0.76f));
  // Lets it come to rest and spool up first, so the climb is measured from the ground at full
  // power.
  seconds(1.0);
  const float ground = heli().position().y;
  script().key("Up", true);
  seconds(2.0);
  EXPECT_GT(heli().position().y - ground, 6.0f);  // about climb_speed for 2 s
  script().key("Up", false);
  seconds(2.0);
  // Measured two seconds after the key came up, not at the release, because the climb takes time
  // to die out. The height to hold must be where it ended up.
  const float stopped = heli().position().y;
  EXPECT_NEAR(controller().hold_height(), stopped, 0.1f);
  seconds(2.0);
  EXPECT_NEAR(heli().position().y, stopped, 0.1f);  // no bounce back to where the key came up
  script().key("Down", true);
  seconds(2.0);
  script().key("Down", false);
  EXPECT_LT(heli().position().y, stopped - 5.0f);
}

TEST_F(Helicopter, HoldsItsHeightAndStaysLevelWithNoInput) {
  load_hovering();
  EXPECT_NEAR(heli().position().y, 20.0f, 0.3f);  // came back after sagging while spooling up
  // Five samples a second apart catch a slow drift or swing that a single look at the end could
  // miss. An up.y of 0.999 allows about 2.6 degrees of tilt.
  for (int i = 0; i < 5; ++i) {
    seconds(1.0);
    EXPECT_NEAR(heli().position().y, 20.0f, 0.1f) << i;
    EXPECT_GT(heli().up().y, 0.999f) << i;
  }
  EXPECT_NEAR(heli().position().x, 0.0f, 0.1f);
  EXPECT_NEAR(heli().position().z, 0.0f, 0.1f);
}

TEST_F(Helicopter, EachStickAndYawInputMovesItItsOwnWayWhileHoldingHeight) {
  struct Case {
    const char* what;
    // Exactly one of axis and key is set in each case; value matters only for an axis, since a key
    // is simply pressed.
    const char* axis;  // or nullptr for a key
    const char* key;
    float value;
    glm::vec3 moves;  // expected sign of the displacement on each axis (0: about still)
    float turns;      // expected sign of the heading change
  };
  const Case cases[] = {
      {"forward", "Vertical", nullptr, 1.0f, {0, 0, 1}, 0},
      {"backward", "Vertical", nullptr, -1.0f, {0, 0, -1}, 0},
      {"bank toward +X", "Horizontal", nullptr, 1.0f, {1, 0, 0}, 0},
      {"bank toward -X", "Horizontal", nullptr, -1.0f, {-1, 0, 0}, 0},
      {"yaw right", nullptr, "YawRight", 1.0f, {0, 0, 0}, 1},
      {"yaw left", nullptr, "YawLeft", 1.0f, {0, 0, 0}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Loads afresh for each case, so the heading starts at 0 and the height at 20 m whatever the
    // case before did.
    load_hovering();
    const glm::vec3 from = heli().position();
    if (c.axis) script().axis(c.axis, c.value);
    else script().key(c.key, true);
    seconds(2.0);
    const glm::vec3 d = heli().position() - from;
    for (int i : {0, 2}) {
      // Multiplying by the expected sign lets one check serve both directions: 5 m backward is -5
      // * -1 = 5, which passes. Axes expected to stay still go to the other branch.
      if (c.moves[i] != 0) EXPECT_GT(d[i] * c.moves[i], 2.0f) << i;
      else EXPECT_LT(std::abs(d[i]), 0.5f) << i;
    }
    EXPECT_NEAR(d.y, 0.0f, 1.0f);
    // The threshold is 1 radian, about 57 degrees. The turn must also stay under half a circle, or
    // heading() changes sign and the product goes negative.
    if (c.turns != 0) EXPECT_GT(heading() * c.turns, 1.0f);  // about 90 deg/s
    else EXPECT_LT(std::abs(heading()), 0.05f);
    // The input script outlives the scene, so the input has to be released for the next case as
    // well as for the levelling check.
    if (c.axis) script().axis(c.axis, 0.0f);
    else script().key(c.key, false);
    seconds(2.0);
    EXPECT_GT(heli().up().y, 0.99f);  // level again once the stick is let go
  }
}

// Degrees turned between two rotations.
float degrees_between(glm::quat a, glm::quat b) {
  // inverse(a) * b is the turn that leads from a to b. The angle carries no sign, so it tells how
  // far a rotor turned but not which way.
  return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b)));
}

TEST_F(Helicopter, TheRotorsSpinFasterAsTheEngineSpoolsUp) {
  load(heli_scene(0.76f));
  SceneObject& main = *engine.scene()->find_path("Heli/MainRotor");
  SceneObject& tail = *engine.scene()->find_path("Heli/TailRotor");
  // The power is read after the first frame and the early turn is measured over the second, both
  // well within the half second of spooling up.
  frames(1);
  const float early_power = controller().engine_power();
  glm::quat m0 = main.local_rotation();
  frames(1);
  const float early_turn = degrees_between(m0, main.local_rotation());
  seconds(1.0);
  // An ASSERT, because the exact angles below hold only at full power.
  ASSERT_FLOAT_EQ(controller().engine_power(), 1.0f);
  EXPECT_LT(early_power, 0.2f);
  glm::quat m1 = main.local_rotation(), t1 = tail.local_rotation();
  frames(1);
  // Full power: 1080 and 1800 deg/s, so 18 and 30 degrees in a 1/60 s frame.
  EXPECT_NEAR(degrees_between(m1, main.local_rotation()), 18.0f, 0.1f);
  EXPECT_NEAR(degrees_between(t1, tail.local_rotation()), 30.0f, 0.1f);
  EXPECT_LT(early_turn, 18.0f * 0.2f);
  // Each spins about its own axis: the main rotor flat, the tail rotor on its side.
  EXPECT_NEAR(glm::dot(main.local_rotation() * glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)), 1.0f, 1e-4f);
  // A spin leaves its own axis in place, so the dot product with that axis stays 1: local Y for
  // the main rotor, local X for the tail rotor.
  EXPECT_NEAR(glm::dot(tail.local_rotation() * glm::vec3(1, 0, 0), glm::vec3(1, 0, 0)), 1.0f, 1e-4f);
}

TEST_F(Helicopter, TheEngineSoundLoopsWhileItFlies) {
  load(heli_scene(0.76f));
  frames(2);
  AudioSource& s = *heli().get_component<AudioSource>();
  EXPECT_TRUE(s.is_playing());
  // The scene's JSON does not ask for looping and the clip lasts only 0.5 s, so the controller has
  // to set this for the sound to go on.
  EXPECT_TRUE(s.loop);
  // Read after two frames, while the engine is still spooling up, so the pitch at full power has
  // room to be higher.
  const float idle_pitch = s.pitch();
  seconds(1.0);
  EXPECT_GT(s.pitch(), idle_pitch);
}

TEST_F(Helicopter, ASubclassReceivesTheTriggerVolumesItFliesInto) {
  // The zone spans y = 25 to 27 and the hovering body's top is at 20.75, so nothing is entered
  // until it climbs.
  load_hovering(R"(, {"name": "Zone", "tag": "CheckPoint", "position": [0, 26, 0],
    "components": [{"type": "BoxCollider", "size": [10, 2, 10], "isTrigger": true}]})");
  EXPECT_EQ(controller().entries, 0);
  script().key("Up", true);
  seconds(1.5);
  // Remaining inside or passing through must not count again: one volume gives one entry.
  EXPECT_EQ(controller().entries, 1);
}

TEST_F(Helicopter, TheFlyingCameraUnderTheHelicopterStaysBehindItAsItTurns) {
  load_hovering();
  script().key("YawRight", true);
  seconds(1.0);
  script().key("YawRight", false);
  // Leaves time for the turn to end and the camera to catch up, since the check below wants it
  // within 0.2 m of its place.
  seconds(3.0);
  SceneObject& cam = *engine.scene()->find_path("Heli/FlyCamera");
  glm::vec3 f = heli().forward();
  // Flattened to the horizontal, so the nose pitching up or down does not raise or lower the
  // expected spot.
  glm::vec3 back = -glm::normalize(glm::vec3(f.x, 0, f.z));
  glm::vec3 expected = heli().position() + back * 12.0f + glm::vec3(0, 5.0f, 0);
  EXPECT_LT(glm::distance(cam.position(), expected), 0.2f);
  // The camera aims half a metre above the helicopter's position, not at the position itself.
  glm::vec3 to_heli = glm::normalize(heli().position() + glm::vec3(0, 0.5f, 0) - cam.position());
  EXPECT_GT(glm::dot(cam.forward(), to_heli), 0.999f);
}

}  // namespace
}  // namespace mm::test
