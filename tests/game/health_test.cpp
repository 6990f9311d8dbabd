// The player's health bar, its defeat timeline in every form, and the aiming enemy, on small
// rigs. The rig's forms are plain objects; the controller, flow controller and bar are the
// game's own.
#include <algorithm>
#include <cmath>

#include "app/engine_setup.hpp"
#include "enemies/AILook.hpp"
#include "enemies/HealthBar.hpp"
#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/math.hpp"
#include "engine/kits/character/third_person_user_control.hpp"
#include "engine/kits/weapons/target_finder.hpp"
#include "engine/kits/weapons/weapon_controller.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/widgets.hpp"
#include "level/GamePlayHandlerCity.hpp"
#include "objectives/LevelGoal.hpp"
#include "objectives/ScoreCount.hpp"
#include "test_support.hpp"
#include "transform/VehicleTransformControl.hpp"

namespace mm::test {
namespace {

// The bar; `extra` goes at the end of the objects list.
std::string bar_object(float fill = 1.0f, float total = 100.0f) {
  // Robot, car and bus share one explosion and the helicopter has another, so a test can tell by
  // tag which was spawned.
  return R"({"name": "HealthBar", "components": [{"type": "Image", "fill": )" + std::to_string(fill) +
         R"(}, {"type": "HealthBar", "TotalHealth": )" + std::to_string(total) +
         R"(, "RobotDeathEffect": "Boom", "CarBusDeathEffect": "Boom", "HelliDeathEffect": "HelliBoom"}]})";
}

// The extra text is one or more JSON objects without a leading comma, which is added here.
// DestroyVehicles runs robot, car, bus, helicopter, the order FormCase::wreck relies on. Each form
// has its own position, so a wreck or explosion in the wrong place shows. No enemy here has
// AILook, so the bar falls only when a test or the level timer empties it.
std::string defeat_rig(const std::string& extra = "", float fill = 1.0f) {
  return R"({"objects": [
  {"name": "Rig", "components": [{"type": "VehicleTransformControl", "Robot": "Rig/Player/Robot",
     "ThirdPesonPlayer": "Rig/Player", "Car": "Rig/Car", "Bus": "Rig/Bus", "Hellicopter": "Rig/Heli",
     "ThirdpersonControl": "Rig/TC", "VehicleControl": "Rig/VC", "HelliCopControl": "Rig/HC", "MiniMap": "Rig/Map",
     "FinishPlayer": "Rig/Finish", "MissionAccom": "Rig/Mission", "FinalDeathEffect": "Final",
     "DestroyVehicles": ["Rig/Wrecks/W0", "Rig/Wrecks/W1", "Rig/Wrecks/W2", "Rig/Wrecks/W3"]}],
   "children": [
     {"name": "Player", "tag": "Player", "components": [{"type": "ThirdPersonUserControl"},
        {"type": "Animator", "default_state": "Grounded", "states": [{"name": "Grounded"}, {"name": "Death", "loop": false}]}],
      "children": [{"name": "Robot", "position": [1, 0, 2]}]},
     {"name": "Car", "active": false, "position": [10, 0.9, 0]},
     {"name": "Bus", "active": false, "position": [20, 0.9, 0]},
     {"name": "Heli", "active": false, "position": [30, 15, 0],
      "children": [{"name": "HeliCam", "position": [0, 2, -8], "components": [{"type": "Camera"}, {"type": "Probe"}]}]},
     {"name": "TC"}, {"name": "VC"}, {"name": "HC"}, {"name": "Map"},
     {"name": "Finish", "active": false}, {"name": "Mission", "active": false},
     {"name": "Wrecks", "children": [{"name": "W0", "active": false, "rotation": [0, 45, 0]},
        {"name": "W1", "active": false}, {"name": "W2", "active": false}, {"name": "W3", "active": false}]}]},
  {"name": "Loader", "components": [{"type": "LoadItem", "items": ["Item"]}]}, {"name": "Item", "active": false},
  {"name": "Flow", "components": [{"type": "GamePlayHandlerCity", "pasuePanel": "Pause", "levelCompletePanel": "Done",
     "levelFailPanel": "Fail", "YeahSound": "FailSound", "CheeringSound": "FailSound", "FailSound": "FailSound",
     "Loading": "Loading", "LevelupEffect": "Effect"}]},
  {"name": "Pause", "active": false}, {"name": "Done", "active": false}, {"name": "Fail", "active": false},
  {"name": "Loading", "active": false}, {"name": "Effect", "active": false},
  {"name": "FailSound", "components": [{"type": "AudioSource", "clip": {"kind": "tone", "duration": 5}}]},
  {"name": "E1", "tag": "Enemy"}, {"name": "E2", "tag": "Enemy", "children": [{"name": "Child", "tag": "Enemy"}]},
  )" + bar_object(fill) +
         (extra.empty() ? "" : ",\n" + extra) + "]}";
}

// The helpers look objects up by path or tag on each call, so they stay right after a new load or
// after something is destroyed.
class Health : public EngineTest {
 protected:
  // Each effect template is tagged with its own name, so tagged("Boom") counts the explosions
  // spawned so far. The TargetFinder must be in place before a scene with aiming enemies runs.
  Health() : store(Store::in_memory()) {
    register_all_types();
    engine.set_store(store.get());
    engine.log().set_echo(false);
    engine.add_system(std::make_unique<TargetFinder>(engine));
    std::string error;
    for (const char* name : {"Boom", "HelliBoom", "Final"})
      EXPECT_FALSE(content.add_template(name, {{"name", name}, {"tag", name}}, &error).empty()) << error;
  }
  SceneObject* at(const char* path) { return engine.scene()->find_path(path); }
  // False means either inactive or gone. A test that must tell a hidden form from a destroyed one
  // compares at() with nullptr instead.
  bool active(const char* path) {
    SceneObject* o = at(path);
    return o && o->active_in_hierarchy();
  }
  std::size_t tagged(const char* tag) { return engine.scene()->find_all_with_tag(tag).size(); }
  // Dereferences without a check, so it is only for scenes whose HealthBar object has an Image.
  Image& bar() { return *at("HealthBar")->get_component<Image>(); }
  AILook& look(const char* path) { return *at(path)->get_component<AILook>(); }
  // Frames of 1/60 s until game time reaches `t` (or the game is paused).
  void run_until(double t) {
    while (engine.time().time + 1e-9 < t && engine.time().time_scale > 0.0) frames(1);
  }
  std::unique_ptr<Store> store;
};

// --- the defeat timeline ---

struct FormCase {
  // Also used as the suffix of the generated test's name, so it must hold only letters, digits and
  // underscores.
  const char* name;
  const char* form;      // made the only active form
  const char* controls;  // its control set
  const char* effect;    // the tag of its explosion
  // Index into VehicleTransformControl's DestroyVehicles.
  std::size_t wreck;
  double wreck_gone;  // s after the empty bar
};

class DefeatTimeline : public Health, public ::testing::WithParamInterface<FormCase> {};

// Each step is checked 0.05 s, or three frames, before and after it is due. The form, for example,
// must still stand at 1.95 s and be gone at 2.05 s.
TEST_P(DefeatTimeline, EnemiesAtZeroTheFormAtTwoTheWreckAtFourOrFiveTheFailPanelAtSeven) {
  const FormCase& fc = GetParam();
  load(defeat_rig());
  frames(10);  // started; the skin step has shown the robot again
  const bool robot = std::string(fc.form) == "Rig/Player/Robot";
  // Exactly one form may be active, because the active one decides which wreck and which explosion
  // are used.
  if (!robot) {
    at("Rig/Player/Robot")->set_active(false);
    at(fc.form)->set_active(true);
  }
  // Saved now because the form no longer exists when the wreck and the explosions are compared
  // with it.
  const glm::vec3 form_at = at(fc.form)->position();
  const std::size_t errors = engine.log().count(LogLevel::Error);  // the rig's character-less input says so
  bar().set_fill(0.0f);
  frames(1);  // the frame that finds the bar empty: t = 0
  // All later times count from here. The timeline runs on game time, so t0 is read from the
  // engine's clock and not from a frame count.
  const double t0 = engine.time().time;
  // The rig's E2 has a child that is also tagged Enemy, so this covers enemies nested in one
  // another as well.
  EXPECT_EQ(tagged("Enemy"), 0u);
  EXPECT_FALSE(at("Rig/Player")->get_component<ThirdPersonUserControl>()->enabled());
  EXPECT_TRUE(HealthBar::Instance->defeated());

  run_until(t0 + 1.95);
  EXPECT_TRUE(active(fc.form));
  EXPECT_EQ(tagged(fc.effect), 0u);
  // Enemies that come after t = 0 are left to the vehicle branches at t = 2.
  engine.scene()->create_object("Late", nullptr).set_tag("Enemy");
  run_until(t0 + 2.05);
  // Taken from the controller's list and not by path, since the same entry must read as null once
  // the wreck has been removed.
  SceneObject* wreck = VehicleTransformControl::Instance->DestroyVehicles[fc.wreck].get();
  ASSERT_NE(wreck, nullptr);
  EXPECT_EQ(at(fc.form), nullptr) << "the form is destroyed";
  EXPECT_TRUE(wreck->active_in_hierarchy());
  EXPECT_LT(glm::distance(wreck->position(), form_at), 1e-4f);
  // An assertion, not an expectation: the next line dereferences the effect it finds.
  ASSERT_EQ(tagged(fc.effect), 1u);
  EXPECT_LT(glm::distance(engine.scene()->find_with_tag(fc.effect)->position(), form_at), 1e-4f);
  EXPECT_FALSE(active(fc.controls));
  EXPECT_FALSE(active("Rig/Map"));
  EXPECT_TRUE(at("FailSound")->get_component<AudioSource>()->is_playing());
  const Animator& animator = *at("Rig/Player")->get_component<Animator>();
  // Only the robot plays Death. The animator is on Player, the robot's parent, so it is still
  // there after the robot object is destroyed.
  EXPECT_EQ(animator.current_state() == "Death", robot);
  // The late enemy survives the robot's defeat, while the vehicle branches clear enemies a second
  // time and remove it.
  EXPECT_EQ(tagged("Enemy"), robot ? 1u : 0u);
  // Only the robot's wreck is turned; the wreck keeps its own rotation.
  if (robot) {
    EXPECT_NEAR(euler_degrees(wreck->rotation()).y, 45.0f, 1e-3f);
  }

  run_until(t0 + fc.wreck_gone - 0.05);
  EXPECT_TRUE(wreck->active_in_hierarchy());
  EXPECT_EQ(tagged("Final"), 0u);
  run_until(t0 + fc.wreck_gone + 0.05);
  // The wreck pointer must not be used from here on, as its object is destroyed. The list entry is
  // asked instead, because it reads as null then.
  EXPECT_EQ(VehicleTransformControl::Instance->DestroyVehicles[fc.wreck].get(), nullptr);
  ASSERT_EQ(tagged("Final"), 1u);
  EXPECT_LT(glm::distance(engine.scene()->find_with_tag("Final")->position(), form_at), 1e-4f);

  run_until(t0 + 6.95);
  EXPECT_FALSE(active("Fail"));
  // Game time must run at full speed until the panel opens. The panel then sets the scale to 0,
  // which also ends run_until early.
  EXPECT_EQ(engine.time().time_scale, 1.0);
  run_until(t0 + 7.05);
  EXPECT_TRUE(active("Fail"));
  EXPECT_EQ(engine.time().time_scale, 0.0);
  // Compared with the count taken before the defeat, so that only errors raised by the timeline
  // itself fail the test.
  EXPECT_EQ(engine.log().count(LogLevel::Error), errors);
}

// The last number is when the wreck gives way to the final effect: 4 s after the empty bar, but 5
// s for the helicopter.
INSTANTIATE_TEST_SUITE_P(EveryForm, DefeatTimeline,
                         ::testing::Values(FormCase{"Robot", "Rig/Player/Robot", "Rig/TC", "Boom", 0, 4.0},
                                           FormCase{"Car", "Rig/Car", "Rig/VC", "Boom", 1, 4.0},
                                           FormCase{"Bus", "Rig/Bus", "Rig/VC", "Boom", 2, 4.0},
                                           FormCase{"Helicopter", "Rig/Heli", "Rig/HC", "HelliBoom", 3, 5.0}),
                         [](const ::testing::TestParamInfo<FormCase>& i) { return i.param.name; });

// The camera is a child of the helicopter and would be destroyed with it, so it has to be detached
// first.
TEST_F(Health, TheHelicoptersOwnCameraStaysBehindStillWatchingTheWreck) {
  load(defeat_rig());
  frames(10);
  at("Rig/Player/Robot")->set_active(false);
  at("Rig/Heli")->set_active(true);
  bar().set_fill(0.0f);
  frames(1);
  run_until(engine.time().time + 2.1);
  EXPECT_EQ(at("Rig/Heli"), nullptr);
  SceneObject* cam = at("HeliCam");
  ASSERT_NE(cam, nullptr) << "the camera is a root object now";
  EXPECT_TRUE(cam->active_in_hierarchy());
  // The world position is kept: the helicopter at (30, 15, 0) plus the local offset (0, 2, -8)
  // gives (30, 17, -8).
  EXPECT_LT(glm::distance(cam->position(), glm::vec3(30, 17, -8)), 1e-4f);
  // The camera object stays active, but its other behaviour is switched off, so nothing goes on
  // steering it.
  EXPECT_FALSE(cam->get_component<Probe>()->enabled());
}

TEST_F(Health, ADefeatMidTransformationWrecksNothingAndStillShowsTheFailPanelAtSeven) {
  load(defeat_rig());
  frames(10);
  at("Rig/Player/Robot")->set_active(false);  // the robot-to-car model shows instead of a form
  bar().set_fill(0.0f);
  frames(1);
  const double t0 = engine.time().time;
  // 5.5 s is past both wreck removal times, 4 and 5 s, so a wreck handled late would show up as
  // well.
  run_until(t0 + 5.5);
  for (const char* w : {"Rig/Wrecks/W0", "Rig/Wrecks/W1", "Rig/Wrecks/W2", "Rig/Wrecks/W3"}) {
    ASSERT_NE(at(w), nullptr) << w;
    EXPECT_FALSE(active(w)) << w;
  }
  EXPECT_EQ(tagged("Boom") + tagged("HelliBoom") + tagged("Final"), 0u);
  // The map is hidden by the same step that wrecks a form, so with no form active it stays on.
  EXPECT_TRUE(active("Rig/Map"));
  run_until(t0 + 6.95);
  EXPECT_FALSE(active("Fail"));
  run_until(t0 + 7.05);
  EXPECT_TRUE(active("Fail"));
}

TEST_F(Health, ABarEmptyAtTheStartLosesAtOnceAndTheTimelineRunsOnce) {
  load(defeat_rig("", 0.0f));
  frames(2);  // the bar's first check is in the frame it starts
  EXPECT_EQ(tagged("Enemy"), 0u);
  EXPECT_TRUE(HealthBar::Instance->defeated());
  run_until(7.5);  // stops at 7 s: the fail panel pauses the game
  EXPECT_TRUE(active("Fail"));
  EXPECT_EQ(tagged("Boom"), 1u);
  // Still empty: no second timeline (a second one would remove this enemy and wreck again).
  engine.set_time_scale(1.0);
  engine.scene()->create_object("Late", nullptr).set_tag("Enemy");
  // Five more seconds of game time after the pause. A second timeline would clear the late enemy
  // at once and reach its own wreck step two seconds later.
  run_until(12.0);
  EXPECT_EQ(tagged("Enemy"), 1u);
  EXPECT_EQ(tagged("Boom"), 1u);
}

TEST_F(Health, ThePausedTimelineHoldsWhereItStood) {
  load(defeat_rig());
  frames(2);
  bar().set_fill(0.0f);
  frames(1);
  const double t0 = engine.time().time;
  run_until(t0 + 1.0);
  engine.set_time_scale(0.0);
  // 600 frames would be 10 s of running time, well past the step at 2 s, so a timeline that
  // ignored the time scale would have destroyed the robot.
  frames(600);
  EXPECT_TRUE(active("Rig/Player/Robot"));
  engine.set_time_scale(1.0);
  // Only 1.05 s of game time is left to run, since the second before the pause still counts.
  run_until(t0 + 2.05);
  EXPECT_EQ(at("Rig/Player/Robot"), nullptr);
}

TEST_F(Health, MissingExplosionsWrecksAndControllersAreWarningsNotCrashes) {
  // An empty bar with no effects, no wrecks, no transform controller and no flow controller, so
  // each step of the timeline finds its partner missing.
  load(R"({"objects": [{"name": "HealthBar", "components": [{"type": "Image", "fill": 0}, {"type": "HealthBar"}]}]})");
  run_until(8.0);
  EXPECT_TRUE(HealthBar::Instance->defeated());
  HealthBar& h = *HealthBar::Instance;
  // Both are also called directly after the timeline has ended, to show that they can be called at
  // any time without a partner.
  h.DestroyVehicle1();
  h.LevelFailed();
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0u);
  EXPECT_GE(engine.log().count(LogLevel::Warning), 3u);

  // A bar without its image says so once and never loses.
  load(R"({"objects": [{"name": "HealthBar", "components": [{"type": "HealthBar"}]}]})");
  frames(3);
  EXPECT_FALSE(HealthBar::Instance->defeated());
  // The log is kept across loads and held no errors above, so the count of 1 belongs to this bar
  // alone, although three frames have run.
  EXPECT_EQ(engine.log().count(LogLevel::Error), 1u);
}

TEST_F(Health, EmptyDeathEffectsWreckTheFormWithoutAnExplosion) {
  load(defeat_rig(R"({"name": "Spare"})"));
  frames(2);
  HealthBar& h = *HealthBar::Instance;
  // An empty template means no effect is wanted, so it must be passed over without an error while
  // the wreck is still shown and removed.
  h.RobotDeathEffect = Template();
  VehicleTransformControl::Instance->FinalDeathEffect = Template();
  const std::size_t errors = engine.log().count(LogLevel::Error);
  bar().set_fill(0.0f);
  // The bar is found empty within the first few frames, so 5 s covers the wreck's removal at 4 s.
  run_until(5.0);
  EXPECT_EQ(at("Rig/Player/Robot"), nullptr);
  EXPECT_EQ(at("Rig/Wrecks/W0"), nullptr);
  EXPECT_EQ(tagged("Boom") + tagged("Final"), 0u);
  EXPECT_EQ(engine.log().count(LogLevel::Error), errors);
}

// --- the aiming enemy ---

// An enemy at `x` facing +Z (yaw in degrees) with a controller and a gun unless `armed` is false.
std::string enemy(const std::string& name, float x, float yaw = 0.0f, bool armed = true) {
  const std::string pose =
      R"("position": [)" + std::to_string(x) + R"(, 0, 0], "rotation": [0, )" + std::to_string(yaw) + ", 0]";
  // The unarmed enemy has neither controller nor gun but keeps the same search distance, so only
  // the weapon differs between the two kinds.
  if (!armed)
    return R"({"name": ")" + name + R"(", )" + pose + R"(, "components": [{"type": "AILook", "Distance": 100}]})";
  return R"({"name": ")" + name + R"(", )" + pose + R"(, "components": [{"type": "AILook", "Distance": 100},
      {"type": "WeaponController"}], "children": [{"name": "Gun", "position": [0, 1, 0.5],
      "components": [{"type": "WeaponLauncher", "fire_rate": 2, "muzzle_flash": "Boom"}]}]})";
}

// The target stands 10 m along +Z from the origin, so an enemy near x = 0 with yaw 0 faces it from
// the start and need not turn.
std::string aim_rig(const std::string& enemies, float total = 100.0f) {
  return R"({"objects": [)" + bar_object(1.0f, total) + R"(,
    {"name": "Target", "tag": "Player", "position": [0, 0, 10]}, )" +
         enemies + "]}";
}

// At 2 points a second out of 100, ten seconds cost 20 points, leaving 0.8, and two enemies leave
// 0.6. The second enemy stands at x = 0.5, where its facing is still about 0.999, well inside the
// cone.
TEST_F(Health, OneAimingEnemyDrainsTwoPerCentASecondAndTwoDrainTwice) {
  struct Case {
    const char* what;
    std::string enemies;
    float after_ten_seconds;
  };
  const Case cases[] = {
      {"one", enemy("A", 0), 0.8f},
      {"two", enemy("A", 0) + "," + enemy("B", 0.5f), 0.6f},
  };
  for (const Case& c : cases) {
    load(aim_rig(c.enemies));
    frames(600);
    // Every 3 s each enemy spends one frame searching again: 3 frames of drain in 10 s.
    EXPECT_NEAR(bar().fill(), c.after_ten_seconds, 0.004f) << c.what;
    // Frames spent searching can only make the drain fall short, so the fill may end slightly
    // above the ideal value but not below it. One missed frame is worth 2 / 100 / 60, about 0.0003
    // of the bar.
    EXPECT_GT(bar().fill(), c.after_ten_seconds - 0.0001f) << c.what;
  }
}

// The loss is 2 points a second whatever the total, so a bar of 50 loses 20 of them in ten seconds
// and ends at 30 / 50 = 0.6.
TEST_F(Health, TotalHealthSetsTheRate) {
  load(aim_rig(enemy("A", 0), 50.0f));
  frames(600);
  EXPECT_NEAR(bar().fill(), 0.6f, 0.004f);
}

TEST_F(Health, APausedGameLosesNoHealthAndFiresNothing) {
  load(aim_rig(enemy("A", 0)));
  // Frame 1 searches in vain, frame 2 takes the target and frame 3 drains and fires for the first
  // time.
  frames(3);  // the target is taken
  ASSERT_NE(look("A").target.get(), nullptr);
  const float before = bar().fill();
  engine.set_time_scale(0.0);
  frames(600);
  EXPECT_EQ(bar().fill(), before);
  // The single shot is the one fired in frame 3, before the pause.
  EXPECT_EQ(at("A/Gun")->get_component<WeaponLauncher>()->shots_fired(), 1);
}

TEST_F(Health, TheFiringConeIsStrictlyWiderThanPointNine) {
  const glm::vec3 forward(0, 0, 1);
  struct Case {
    glm::vec3 to_target;
    bool fires;
  };
  // The vectors have length 1, so z is the cosine of the angle to the target. Exactly 0.9 does not
  // fire and 0.9001 does.
  const Case cases[] = {
      {{std::sqrt(1.0f - 0.81f), 0, 0.9f}, false},
      {{std::sqrt(1.0f - 0.9001f * 0.9001f), 0, 0.9001f}, true},
      {{0, 0, 1}, true},
      {{0, 0, -1}, false},
      {{1, 0, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(AILook::faces(c.to_target, forward), c.fires) << c.to_target.z;
}

TEST_F(Health, AnEnemyTurnedAwayTurnsFirstAndDrainsOnlyOnceItFaces) {
  load(aim_rig(enemy("A", 0, 90.0f)));  // facing +X, the target is along +Z
  frames(3);
  AILook& a = look("A");
  ASSERT_NE(a.target.get(), nullptr);
  EXPECT_EQ(bar().fill(), 1.0f);
  // Below any possible cosine, so the first comparison passes.
  float last_dot = -2.0f;
  int frames_to_face = 0;
  // The facing is read before each frame. A bar that is still full means the enemy was not yet
  // facing, and the limit of 120 frames stops the loop if it never turns far enough.
  while (bar().fill() == 1.0f && frames_to_face < 120) {
    const float dot = glm::dot(at("A")->forward(), glm::vec3(0, 0, 1));
    EXPECT_GE(dot, last_dot);
    EXPECT_LE(dot, 0.9f + 1e-6f) << "a facing enemy drains";
    last_dot = dot;
    frames(1);
    ++frames_to_face;
  }
  // More than five frames proves a gradual turn and not a snap to the target.
  EXPECT_GT(frames_to_face, 5);
  EXPECT_LT(frames_to_face, 120);
  EXPECT_GT(glm::dot(at("A")->forward(), glm::vec3(0, 0, 1)), 0.9f);
  EXPECT_EQ(at("A/Gun")->get_component<WeaponLauncher>()->shots_fired(), 1);
}

// Finding nothing at first is expected: the finder only starts to serve a tag once it has been
// asked for it. Tests that need a target therefore run at least two frames.
TEST_F(Health, TheFirstSearchForATagFindsNothingAndTheNextFindsTheTarget) {
  load(aim_rig(enemy("A", 0)));
  frames(1);  // started, searched: the finder's first request for "Player"
  EXPECT_EQ(look("A").target.get(), nullptr);
  frames(1);
  EXPECT_EQ(look("A").target.get(), at("Target"));
  EXPECT_EQ(bar().fill(), 1.0f) << "the frame that takes the target does nothing more";
}

TEST_F(Health, ATargetIsKeptThreeSecondsEvenOutOfRangeThenDropped) {
  load(aim_rig(enemy("A", 0)));
  frames(2);
  AILook& a = look("A");
  ASSERT_EQ(a.target.get(), at("Target"));
  // Holds the game time at which the target was taken, and the three seconds are counted from it.
  const float taken = a.timeAIattack;
  at("Target")->set_position({0, 0, 500});  // beyond Distance (100 m)
  run_until(taken + 2.95);
  EXPECT_EQ(a.target.get(), at("Target"));
  run_until(taken + 3.05);
  EXPECT_EQ(a.target.get(), nullptr);
  frames(5);
  EXPECT_EQ(a.target.get(), nullptr) << "out of range: nothing to take";
  at("Target")->set_position({0, 0, 10});
  // The new target gets its own start time, so the last check expects a value more than 3 s after
  // the first.
  frames(2);
  EXPECT_EQ(a.target.get(), at("Target"));
  EXPECT_GT(a.timeAIattack, taken + 3.0f);
}

// Far is 40 m away, inside the 100 m range but farther than Target at 10 m, so it is taken only
// when Target is gone. The finder already knows the tag, so no frame is lost to a first request.
TEST_F(Health, ADestroyedTargetIsReplacedInTheSameFrame) {
  load(aim_rig(enemy("A", 0)));
  engine.scene()->create_object("Far", nullptr).set_tag("Player");
  engine.scene()->find_path("Far")->set_position({0, 0, 40});
  frames(2);
  AILook& a = look("A");
  ASSERT_EQ(a.target.get(), at("Target"));
  engine.scene()->destroy(*at("Target"));
  frames(1);  // gone at the end of that frame
  frames(1);
  EXPECT_EQ(a.target.get(), at("Far"));
}

TEST_F(Health, WithoutAWeaponControllerItTurnsButNeverDrains) {
  load(aim_rig(enemy("A", 0, 90.0f, false)));
  // Two seconds are enough to finish the 90 degree turn, so the full bar is due to the missing
  // weapon and not to the facing.
  frames(120);
  AILook& a = look("A");
  EXPECT_EQ(a.weapon.get(), nullptr);
  EXPECT_GT(glm::dot(at("A")->forward(), glm::vec3(0, 0, 1)), 0.99f);
  EXPECT_EQ(bar().fill(), 1.0f);
}

TEST_F(Health, WithoutABarInTheSceneNothingIsDrainedAndNothingBreaks) {
  load(R"({"objects": [{"name": "Target", "tag": "Player", "position": [0, 0, 10]}, )" + enemy("A", 0) + "]}");
  frames(300);
  // The first shot falls in frame 3, at 0.05 s, and the rest follow every half second, so the
  // tenth comes near 4.55 s and an eleventh would be after the end.
  EXPECT_EQ(at("A/Gun")->get_component<WeaponLauncher>()->shots_fired(), 10);  // 2 a second for 5 s
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0u);
}

TEST_F(Health, TheDrainAlwaysLowersThePlayersBarWhateverItAimsAt) {
  load(R"({"objects": [)" + bar_object() + R"(, {"name": "Crate", "tag": "Box", "position": [0, 0, 10]},
      {"name": "A", "components": [{"type": "AILook", "TargetTag": ["Box"]}, {"type": "WeaponController"}],
       "children": [{"name": "Gun", "components": [{"type": "WeaponLauncher", "muzzle_flash": "Boom"}]}]}]})");
  // Two frames go to finding the crate and the other 60 make one second of drain, worth 2 of the
  // 100 points.
  frames(62);
  EXPECT_NEAR(bar().fill(), 1.0f - 2.0f / 100.0f, 0.001f);
}

// --- a level's time limit ---

// The level timer and a goal of 1000 with 2 s to meet it.
const char* kTimedGoal = R"({"name": "Clock", "components": [{"type": "TimeRequiredScript"}]},
  {"name": "Goal", "components": [{"type": "LevelGoal", "RequiredScore": 1000, "TimeLimit": 2}]})";

TEST_F(Health, ALevelShortOfItsGoalWhenItsTimeIsUpIsLostAsADefeat) {
  // The score is static and outlives both scene and test, so it is reset before the load and again
  // at the end.
  ScoreCountStatics::PlayerScore = 0;
  load(defeat_rig(kTimedGoal));
  run_until(1.9);
  ScoreCountStatics::PlayerScore = 500;  // some kills, not enough
  frames(1);
  EXPECT_GT(bar().fill(), 0.0f);
  EXPECT_FALSE(HealthBar::Instance->defeated());
  // The limit of 2 s has passed with 500 of 1000 points. The timer empties the bar, and the bar
  // then runs its usual defeat.
  run_until(2.1);
  EXPECT_EQ(bar().fill(), 0.0f);
  EXPECT_TRUE(HealthBar::Instance->defeated());
  EXPECT_TRUE(at("Goal")->get_component<LevelGoal>()->timed_out());
  EXPECT_EQ(tagged("Enemy"), 0u);
  // The defeat had begun by 2.1 s at the latest, so its seven seconds are over by then.
  run_until(2.1 + 7.1);
  EXPECT_TRUE(active("Fail")) << "the fail panel of a defeat";
  EXPECT_EQ(engine.time().time_scale, 0.0);
  ScoreCountStatics::PlayerScore = 0;
}

TEST_F(Health, AGoalMetInTimeOrNoLimitNeverRunsOut) {
  struct Case {
    const char* name;
    int score;
    const char* goal;
  };
  for (const Case& c : {Case{"met", 1000, kTimedGoal},
                        Case{"no limit", 0, R"({"name": "Clock", "components": [{"type": "TimeRequiredScript"}]},
                             {"name": "Goal", "components": [{"type": "LevelGoal", "RequiredScore": 1000}]})"}}) {
    SCOPED_TRACE(c.name);
    ScoreCountStatics::PlayerScore = c.score;
    load(defeat_rig(c.goal));
    // Counted from the present time, so each case gets its full five seconds, more than twice the
    // 2 s limit, wherever the clock stands after a load.
    run_until(engine.time().time + 5.0);
    EXPECT_GT(bar().fill(), 0.0f);
    EXPECT_FALSE(HealthBar::Instance->defeated());
    EXPECT_FALSE(at("Goal")->get_component<LevelGoal>()->timed_out());
  }
  ScoreCountStatics::PlayerScore = 0;
}

TEST_F(Health, TimeUpWithNoHealthBarSaysSoAndBreaksNothing) {
  ScoreCountStatics::PlayerScore = 0;
  load(std::string(R"({"objects": [)") + kTimedGoal + "]}");
  run_until(2.5);
  // The goal still records that its time ran out, even though there is no bar to empty.
  EXPECT_TRUE(at("Goal")->get_component<LevelGoal>()->timed_out());
  // The text is matched in part, with the object's name at its front, so the warning must say
  // which goal it concerns.
  EXPECT_TRUE(std::any_of(engine.log().begin_since(0), engine.log().end(), [](const LogLine& l) {
    return l.level == LogLevel::Warning &&
           l.text.find("Goal: LevelGoal: the time is up but there is no player health bar") != std::string::npos;
  }));
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace mm::test
