// The robot's combat on a small rig: the fire step by form, the missile, the kick's and the
// special attack's timelines, the footstep, the "Side" volume, and the cases the play scene
// cannot show (no enemy health, no weapon controller).
#include <algorithm>

#include "app/engine_setup.hpp"
#include "enemies/DamageManager.hpp"
#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/math.hpp"
#include "engine/input/input_system.hpp"
#include "engine/kits/weapons/weapon_controller.hpp"
#include "engine/physics/physics.hpp"
#include "level/GamePlayHandlerCity.hpp"
#include "test_support.hpp"
#include "transform/RobotCharacter.hpp"
#include "transform/VehicleTransformControl.hpp"

namespace mm::test {
namespace {

// Three launchers that fire once a frame at most (fire_rate 0), children of a form.
std::string launchers() {
  // The text is a bare "children" member with no comma before it or brace after it, so the caller
  // must supply both, as form() does.
  return R"("children": [{"name": "L0", "components": [{"type": "WeaponLauncher", "fire_rate": 0}]},
                         {"name": "L1", "components": [{"type": "WeaponLauncher", "fire_rate": 0}]},
                         {"name": "L2", "components": [{"type": "WeaponLauncher", "fire_rate": 0}]}])";
}
// Builds one form as a JSON object. `weapons` is pasted in as the whole component list, so a test
// can swap the WeaponController for something else while the three launchers stay.
std::string form(const char* name, bool active, const std::string& weapons = R"({"type": "WeaponController"})") {
  return std::string(R"({"name": ")") + name + R"(", "active": )" + (active ? "true" : "false") +
         R"(, "components": [)" + weapons + "], " + launchers() + "}";
}

// The play rig's shape: ThirdPesonPlayer's child 0 is the special-attack collider, child 1
// the kick collider, child 2 the robot's body with its weapons. `enemy` adds an enemy health
// whose death effect is "Boom".
std::string rig(bool enemy = true, const std::string& robot_weapons = R"({"type": "WeaponController"})") {
  // The names double as paths: components find their targets by strings such as
  // "Rig/Player/Robot", so renaming an object means changing them too. Only the robot's form
  // starts active. The player's place (3, 0, 4) and the inactive Item's place (-7, 1, 12) are the
  // two positions the "Side" test compares.
  return R"({"objects": [
  {"name": "Rig", "components": [{"type": "VehicleTransformControl", "Robot": "Rig/Player/Robot",
     "ThirdPesonPlayer": "Rig/Player", "Car": "Rig/Car", "Bus": "Rig/Bus", "Hellicopter": "Rig/Heli",
     "ThirdpersonControl": "Rig/TC", "VehicleControl": "Rig/VC", "HelliCopControl": "Rig/HC"}],
   "children": [
     {"name": "Player", "position": [3, 0, 4], "components": [
        {"type": "RobotCharacter"},
        {"type": "RobotUserControl", "footstep": "Rig/Player/Steps"},
        {"type": "Animator", "default_state": "Grounded", "states": [{"name": "Grounded", "length": 1},
           {"name": "Walk", "length": 1}, {"name": "Airborne", "length": 1},
           {"name": "Kick", "length": 0.8, "loop": false, "next": "Grounded"},
           {"name": "SpecialAttack", "length": 2.5, "loop": false, "next": "Grounded"}]}],
      "children": [
        {"name": "Special", "tag": "Robot", "components": [{"type": "BoxCollider", "enabled": false, "isTrigger": true}]},
        {"name": "Kick", "tag": "Robot", "components": [{"type": "BoxCollider", "enabled": false, "isTrigger": true}]},
        )" +
         form("Robot", true, robot_weapons) + R"(,
        {"name": "Steps", "components": [{"type": "AudioSource", "clip": {"kind": "click", "duration": 0.4}}]}]},
     )" + form("Car", false) +
         "," + form("Bus", false) + "," + form("Heli", false) + R"(,
     {"name": "TC"}, {"name": "VC"}, {"name": "HC"}]},
  {"name": "Flow", "components": [{"type": "GamePlayHandlerCity", "roadEffect": "Mark"}]},
  {"name": "Loader", "components": [{"type": "LoadItem", "items": ["Item"]}]},
  {"name": "Item", "active": false, "position": [-7, 1, 12]},
  {"name": "Wall", "tag": "Side", "components": [{"type": "BoxCollider", "isTrigger": true}]})" +
         (enemy ? R"(, {"name": "Enemy", "components": [{"type": "DamageManager", "Effect": "Boom"}]})" : "") + "]}";
}

// Both effect templates are added before any scene loads, because the rig names them only by
// string. The DamageManager instance is static and outlives a test, so the destructor clears it;
// otherwise an enemy from one test could supply the explosion in the next.
class Combat : public EngineTest {
 protected:
  Combat() {
    register_all_types();
    engine.log().set_echo(false);
    // The engine takes ownership of the system; the kept pointer is only for scripting the axes.
    input = &engine.add_system(std::make_unique<InputSystem>());
    std::string error;
    EXPECT_FALSE(
        content.add_template("Boom", nlohmann::json::parse(R"({"name": "Boom", "tag": "Boom"})"), &error).empty())
        << error;
    EXPECT_FALSE(
        content.add_template("Mark", nlohmann::json::parse(R"({"name": "Mark", "tag": "Mark"})"), &error).empty())
        << error;
  }
  ~Combat() override { DamageManagerStatics::Instance = nullptr; }

  // May be called several times in one test. Each call loads a fresh rig, so shot counts begin at
  // zero again, and `flow` has to be fetched anew because the earlier handler belonged to the
  // replaced scene.
  void start(bool enemy = true, const std::string& robot_weapons = R"({"type": "WeaponController"})") {
    load(rig(enemy, robot_weapons));
    // Six frames of 1/60 s make 0.1 s, which leaves room after the 0.05 s.
    frames(6);  // past the controller's start: it hides the robot and shows it again 0.05 s later
    flow = GamePlayHandlerCity::Instance.get();
    ASSERT_NE(flow, nullptr);
  }
  // The path must exist in the loaded scene, since the result is dereferenced at once.
  SceneObject& at(const std::string& path) { return *engine.scene()->find_path(path); }
  int shots(const std::string& launcher) { return get<WeaponLauncher>(launcher).shots_fired(); }
  // Shots of L0, L1, L2 of a form.
  std::vector<int> shots_of(const std::string& form) {
    return {shots(form + "/L0"), shots(form + "/L1"), shots(form + "/L2")};
  }
  bool collider_on(const char* child) { return get<BoxCollider>(std::string("Rig/Player/") + child).enabled(); }
  std::size_t tagged(const char* tag) { return engine.scene()->find_all_with_tag(tag).size(); }
  bool logged(const std::string& part) {
    // Searches from the first line of the log, so messages written while the scene was loading
    // count as well.
    return std::any_of(engine.log().begin_since(0), engine.log().end(),
                       [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
  }
  // Runs frames until `seconds` of game time have passed since `from`.
  void until(double from, double seconds) {
    while (engine.time().time + 1e-9 < from + seconds) frames(1);
  }

  InputSystem* input = nullptr;
  // Set by start() and good only for the scene that call loaded.
  GamePlayHandlerCity* flow = nullptr;
};

using Shots = std::vector<int>;

// The expected counts follow from one rule: launchers 0 and 1 fire for each form, and a vehicle
// also asks its current weapon. So the bus with weapon 2 gives 10, 10, 10, while the robot with
// weapon 2 leaves L2 at 0.
struct FireCase {
  const char* form;       // the one active form
  int current_weapon;     // of that form's controller
  Shots after_10_frames;  // L0, L1, L2 of that form
};

TEST_F(Combat, HeldFireAsksTheFirstActiveFormsLaunchersOncePerFrame) {
  // Each launcher fires at most once a frame, so launcher 0 asked twice (as the current weapon
  // and as launcher 0) still fires 10 times in 10 frames.
  const FireCase cases[] = {
      {"Rig/Player/Robot", 2, {10, 10, 0}},  // the robot never fires its current weapon
      {"Rig/Car", 0, {10, 10, 0}},
      {"Rig/Bus", 2, {10, 10, 10}},
      {"Rig/Heli", 1, {10, 10, 0}},
  };
  for (const FireCase& c : cases) {
    start();
    for (const char* f : {"Rig/Player/Robot", "Rig/Car", "Rig/Bus", "Rig/Heli"}) at(f).set_active(f == c.form);
    get<WeaponController>(c.form).current_weapon = c.current_weapon;
    // Shoot() only begins the hold; the shots come from the frames that follow, one per asked
    // launcher and frame.
    flow->Shoot();
    frames(10);
    flow->Release();
    // Five more frames after the release: the counts must stay at 10, which shows that letting go
    // really ends the fire.
    frames(5);
    EXPECT_EQ(shots_of(c.form), c.after_10_frames) << c.form;
    for (const char* f : {"Rig/Player/Robot", "Rig/Car", "Rig/Bus", "Rig/Heli"})
      if (std::string(f) != c.form) EXPECT_EQ(shots_of(f), (Shots{0, 0, 0})) << c.form << " active, " << f;
  }
}

// The hold lives in the handler and not in a form, so it survives a stretch with no active form
// and carries on with whichever form appears next.
TEST_F(Combat, FireHeldWhileTheRobotTurnsIntoTheCarWaitsForTheCar) {
  start();
  flow->Shoot();
  frames(3);
  EXPECT_EQ(shots_of("Rig/Player/Robot"), (Shots{3, 3, 0}));
  at("Rig/Player/Robot").set_active(false);  // the transformation: no form at all
  // Half a second without a form: the button still counts as held, yet no launcher gains a shot.
  frames(30);
  EXPECT_TRUE(flow->isPressed);
  EXPECT_EQ(shots_of("Rig/Player/Robot"), (Shots{3, 3, 0}));
  EXPECT_EQ(shots_of("Rig/Car"), (Shots{0, 0, 0}));
  at("Rig/Car").set_active(true);
  frames(4);
  EXPECT_EQ(shots_of("Rig/Car"), (Shots{4, 4, 0}));
  // The robot and the car both active: the robot comes first.
  at("Rig/Player/Robot").set_active(true);
  // Two frames with both forms active take the robot from 3 to 5 shots and leave the car at 4, so
  // just one form is served per frame.
  frames(2);
  EXPECT_EQ(shots_of("Rig/Car"), (Shots{4, 4, 0}));
  EXPECT_EQ(shots_of("Rig/Player/Robot"), (Shots{5, 5, 0}));
}

// The missile goes to launcher 2 of the helicopter alone, and a request made while the helicopter
// is inactive is dropped. Had it been kept, it would have fired in the frame after the activation
// and the final count would be 2 instead of 1.
TEST_F(Combat, TheMissileButtonFiresTheHelicoptersLauncherTwoWhateverTheForm) {
  start();
  flow->Launcher();  // the helicopter is not even active: its launchers do not fire
  frames(1);
  EXPECT_EQ(shots_of("Rig/Heli"), (Shots{0, 0, 0}));
  at("Rig/Heli").set_active(true);
  frames(1);
  flow->Launcher();
  flow->Launcher();  // twice in a frame: once
  frames(1);
  EXPECT_EQ(shots_of("Rig/Heli"), (Shots{0, 0, 1}));
  EXPECT_EQ(shots_of("Rig/Player/Robot"), (Shots{0, 0, 0}));
}

// The robot's form gets a Probe in place of its controller. Its launchers still exist, but nothing
// asks them to fire.
TEST_F(Combat, AFormWithoutWeaponsFiresNothingAndSaysSoOnce) {
  start(true, R"({"type": "Probe"})");
  flow->Shoot();
  frames(20);
  EXPECT_EQ(shots_of("Rig/Player/Robot"), (Shots{0, 0, 0}));
  // Twenty held frames each meet the missing controller, so counting the lines, and not just
  // finding one, is what proves the warning is not repeated.
  const auto warnings = std::count_if(engine.log().begin_since(0), engine.log().end(), [](const LogLine& l) {
    return l.text.find("the Robot ('Rig/Player/Robot') has no WeaponController") != std::string::npos;
  });
  EXPECT_EQ(warnings, 1);
}

// Each kick schedules its own switch-off one second later, and a later kick does not cancel or
// extend an earlier one. Kicks at 0 s and 0.5 s therefore switch off at 1 s and 1.5 s, and the
// first of these ends the hit window for both.
TEST_F(Combat, KicksAtZeroAndHalfASecondKeepTheColliderOnUntilOneSecond) {
  start();
  const double t0 = engine.time().time;
  flow->KickAttack();
  // Collider and animation change inside the call itself; no frame has run yet.
  EXPECT_TRUE(collider_on("Kick"));
  EXPECT_EQ(get<Animator>("Rig/Player").current_state(), "Kick");
  // Thirty frames of 1/60 s. The tiny tolerance in until() keeps a rounded sum just under 0.5 from
  // costing a thirty-first frame.
  until(t0, 0.5);
  flow->KickAttack();
  until(t0, 1.0 - 1.0 / 60.0);
  EXPECT_TRUE(collider_on("Kick")) << "just before 1 s";
  until(t0, 1.0);
  EXPECT_FALSE(collider_on("Kick")) << "the first kick's call at 1 s";
  until(t0, 1.6);
  EXPECT_FALSE(collider_on("Kick")) << "the second kick's call at 1.5 s finds it off";
  EXPECT_FALSE(collider_on("Special"));
}

TEST_F(Combat, TheSpecialAttacksCopiesComeAt2_5SecondsAndTheGroundMarkGoesAt4_5) {
  start();
  SceneObject& robot = at("Rig/Player/Robot");
  // The robot is turned so that a copy left at the default rotation would fail the comparison
  // below.
  robot.set_rotation(quat_from_euler_degrees({0.0f, 30.0f, 0.0f}));
  const double t0 = engine.time().time;
  flow->AttackSpecial();
  EXPECT_EQ(get<Animator>("Rig/Player").current_state(), "SpecialAttack");
  EXPECT_TRUE(collider_on("Special"));
  // Stops one frame before the copies are due, which pins their arrival to a single frame together
  // with the next check.
  until(t0, 2.5 - 1.0 / 60.0);
  EXPECT_EQ(tagged("Boom"), 0u);
  EXPECT_EQ(tagged("Mark"), 0u);
  EXPECT_TRUE(collider_on("Special"));
  until(t0, 2.5);
  // These two stop the test on failure because the objects are dereferenced next.
  ASSERT_EQ(tagged("Boom"), 1u);
  ASSERT_EQ(tagged("Mark"), 1u);
  EXPECT_FALSE(collider_on("Special"));
  SceneObject& boom = *engine.scene()->find_with_tag("Boom");
  SceneObject& mark = *engine.scene()->find_with_tag("Mark");
  EXPECT_NEAR(glm::distance(boom.position(), robot.position()), 0.0f, 1e-5f);
  // A quaternion and its negative describe the same rotation, so the absolute dot product is
  // compared with 1.
  EXPECT_NEAR(glm::abs(glm::dot(boom.rotation(), robot.rotation())), 1.0f, 1e-5f);
  // The mark sits 4 cm above the robot's position and is turned 90 degrees about X. Unlike the
  // explosion, it ignores the robot's own 30-degree turn.
  EXPECT_NEAR(glm::distance(mark.position(), robot.position() + glm::vec3(0, 0.04f, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::abs(glm::dot(mark.rotation(), quat_from_euler_degrees({90.0f, 0.0f, 0.0f}))), 1.0f, 1e-5f);
  until(t0, 4.5 - 1.0 / 60.0);
  EXPECT_EQ(tagged("Mark"), 1u) << "just before 4.5 s";
  // The mark lives 2 s from its creation at 2.5 s. One extra frame is allowed for the removal to
  // take effect.
  until(t0, 4.5 + 1.0 / 60.0);
  EXPECT_EQ(tagged("Mark"), 0u);
  EXPECT_EQ(tagged("Boom"), 1u) << "the explosion is not removed here";
}

TEST_F(Combat, TheSpecialAttackWithoutAnEnemyHealthShowsNoExplosionAndGoesOn) {
  start(false);
  flow->AttackSpecial();
  // Long enough to pass the copies' moment at 2.5 s and short enough that the mark, due to go at
  // 4.5 s, is still there.
  frames(160);  // 2.67 s
  EXPECT_EQ(tagged("Boom"), 0u);
  EXPECT_EQ(tagged("Mark"), 1u) << "the ground mark still shows";
  EXPECT_FALSE(collider_on("Special"));
  EXPECT_TRUE(logged("SpecialAttackEffect: no enemy health (DamageManager) with a death effect has started"));
}

TEST_F(Combat, TheFootstepPausesAtZeroAxesAndPlaysAtHalfPitchOtherwise) {
  start();
  auto& steps = get<AudioSource>("Rig/Player/Steps");
  struct Step {
    float h, v;
    bool playing;
  };
  // Either axis alone is enough, and negative values count as movement too. Returning to zero
  // between the walks checks that the sound can resume after a pause.
  const Step walk[] = {{0, 0, false}, {0, 1, true}, {0.3f, 0, true}, {0, 0, false}, {-1, -1, true}, {0, 0, false}};
  for (const Step& s : walk) {
    input->script().axis("Horizontal", s.h);
    input->script().axis("Vertical", s.v);
    // The playing steps add up to nine frames, 0.15 s, well within the 0.4 s clip. A silent source
    // therefore comes from the pause and not from the clip running out.
    frames(3);
    EXPECT_EQ(steps.is_playing(), s.playing) << s.h << ", " << s.v;
    if (s.playing) EXPECT_FLOAT_EQ(steps.pitch(), 0.5f);
  }
  EXPECT_TRUE(steps.is_paused()) << "paused, not stopped";
}

// The trigger handler is called directly, with no physics step, so the result depends only on the
// other collider's tag. The Item is inactive, yet its position still serves as the destination.
TEST_F(Combat, ASideVolumePutsTheRobotAtTheFirstItemsPlace) {
  start();
  SceneObject& player = at("Rig/Player");
  Collider& other = *at("Rig/Player/Kick").get_component<Collider>();  // tagged "Robot": not a side
  player.get_component<RobotCharacter>()->on_trigger_enter(other);
  EXPECT_EQ(player.position(), glm::vec3(3, 0, 4));
  player.get_component<RobotCharacter>()->on_trigger_enter(*at("Wall").get_component<Collider>());
  EXPECT_EQ(player.position(), glm::vec3(-7, 1, 12));
}

}  // namespace
}  // namespace mm::test
