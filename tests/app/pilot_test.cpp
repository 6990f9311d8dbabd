// The demo pilot on the game's real scenes, headless: it reaches the game only through the
// screen, and its level range is read strictly.
#include "app/pilot.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "../game/play_setup.hpp"
#include "app/engine_setup.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/data/content.hpp"
#include "engine/store/store.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/touch_widgets.hpp"
#include "state/LevelHandlerImpossibleStatics.hpp"

namespace mm::test {
namespace {

TEST(PilotLevels, AreOneLevelOrAnOrderedRangeWithinOneToTen) {
  struct Case {
    const char* text;
    bool ok;
    int first, last;
  };
  const Case cases[] = {{"1", true, 1, 1},     {"10", true, 10, 10}, {"1-2", true, 1, 2},   {"1-10", true, 1, 10},
                        {"4-4", true, 4, 4},   {"0", false, 0, 0},   {"11", false, 0, 0},   {"3-2", false, 0, 0},
                        {"1-11", false, 0, 0}, {"1-", false, 0, 0},  {"2-5x", false, 0, 0}, {"x", false, 0, 0},
                        {"", false, 0, 0}};
  for (const Case& c : cases) {
    PilotPlan plan{7, 7};
    std::string error;
    EXPECT_EQ(parse_pilot_levels(c.text, plan, error), c.ok) << "'" << c.text << "'";
    if (c.ok) {
      EXPECT_EQ(plan.first_level, c.first) << c.text;
      EXPECT_EQ(plan.last_level, c.last) << c.text;
    } else {
      EXPECT_NE(error.find(c.text), std::string::npos) << "the error names what it got: " << error;
      EXPECT_EQ(plan.first_level, 7) << "a refused range leaves the plan alone";
    }
  }
}

class PilotOnRealScenes : public ::testing::Test {
 protected:
  PilotOnRealScenes() : store(Store::in_memory()), engine(EngineConfig{0, false}) {
    register_all_types();
    install_content(engine, MM_CONTENT_DIR);
    engine.set_store(store.get());
    cache = install_test_systems(engine, "pilot");
  }
  ~PilotOnRealScenes() override {
    std::error_code ec;
    std::filesystem::remove_all(cache, ec);
  }
  bool said(std::string_view part) const {
    return std::any_of(out_lines().begin(), out_lines().end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  const std::vector<std::string>& out_lines() const { return pilot->lines(); }
  // Frames at 1/60 s until the pilot is done or `limit` frames have passed.
  void run(long limit) {
    for (long i = 0; i < limit && !pilot->finished(); ++i) engine.frame(1.0 / 60.0);
  }

  std::unique_ptr<Store> store;
  Engine engine;
  std::filesystem::path cache;
  std::ostringstream out;
  Pilot* pilot = nullptr;
};

// The objective's button takes no taps: a pilot that called Accept itself would start the level
// anyway. This one waits, gives up, and leaves through the pause button, the advert's close
// box and the pause panel's main-menu button, each tapped where it shows.
TEST_F(PilotOnRealScenes, ReachesTheGameOnlyThroughTheScreen) {
  PilotPlan plan{1, 1};
  plan.give_up_after = 20.0;
  pilot = &attach_pilot(engine, plan, out);
  for (int i = 0; i < 600 && !(engine.scene() && engine.scene()->name() == "GamePlay"); ++i) engine.frame(1.0 / 60.0);
  ASSERT_TRUE(engine.scene() && engine.scene()->name() == "GamePlay") << "the level-1 tile was not tapped";
  EXPECT_EQ(LevelHandlerImpossibleStatics::levelNo1, 1);
  SceneObject* accept = engine.scene()->find_path("LevelPanels/ObjectivePanel/AcceptButton");
  ASSERT_NE(accept, nullptr);
  accept->get_component<Button>()->interactable = false;
  SceneObject* enemies = engine.scene()->find_path("LevelSystems/Levels/Level1/Enemies");
  ASSERT_NE(enemies, nullptr);
  for (int i = 0; i < 60 * 15; ++i) engine.frame(1.0 / 60.0);
  EXPECT_FALSE(enemies->active_self()) << "the level began without a tap on Accept";
  run(60 * 60);
  ASSERT_TRUE(pilot->finished()) << out.str();
  EXPECT_FALSE(said("objective accepted")) << out.str();
  ASSERT_EQ(pilot->results().size(), 1u);
  EXPECT_TRUE(pilot->results()[0].gave_up);
  EXPECT_FALSE(pilot->results()[0].complete);
  EXPECT_TRUE(said("level 1 failed")) << out.str();
  EXPECT_EQ(engine.scene()->name(), "MainMenu") << out.str();
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0u) << out.str();
  EXPECT_EQ(out.str().back(), '\n');
}

// The window loses the focus mid-fight: the game pauses behind an advert. The pilot closes the
// advert when it may, taps resume, and plays the level to its end.
TEST_F(PilotOnRealScenes, ResumesAfterAFocusLossAndPlaysOn) {
  pilot = &attach_pilot(engine, PilotPlan{1, 1}, out);
  for (int i = 0; i < 60 * 30 && !said("kill 1,"); ++i) engine.frame(1.0 / 60.0);
  ASSERT_TRUE(said("kill 1,")) << out.str();
  engine.system<InputSystem>()->script().focus_lost();
  engine.frame(1.0 / 60.0);
  ASSERT_EQ(engine.time().time_scale, 0.0) << "the focus loss did not pause the game";
  run(60 * 120);
  EXPECT_TRUE(said("level 1: paused; tapped resume")) << out.str();
  ASSERT_EQ(pilot->results().size(), 1u) << out.str();
  EXPECT_FALSE(pilot->results()[0].gave_up);
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0u) << out.str();
}

// What the pilot does in each form, seen on the form's own on-screen controls: the joystick
// pushed, Fire held, and on the helicopter its turn buttons; the robot kicks and uses the special
// attack on a chaser put at its side. Sampled while the set shows, up to 20 s.
// A vehicle is left again through its transform-back button.
struct FormCase {
  int level;
  const char* form;               // the form object that shows
  const char* controls;           // its control set
  std::vector<const char*> used;  // controls of the set that are held at some frame
  bool kicks;
  bool vehicle;
};
void PrintTo(const FormCase& c, std::ostream* os) { *os << "level " << c.level << ", " << c.form; }

class PilotInEachForm : public PilotOnRealScenes, public ::testing::WithParamInterface<FormCase> {};

TEST_P(PilotInEachForm, WorksTheFormsOwnControlsAndComesBackOnFoot) {
  const FormCase& c = GetParam();
  pilot = &attach_pilot(engine, PilotPlan{c.level, c.level}, out);
  auto find = [&](const std::string& path) { return engine.scene() ? engine.scene()->find_path(path) : nullptr; };
  auto shows = [&](const std::string& path) {
    SceneObject* o = find(path);
    return o && o->active_in_hierarchy();
  };
  int frame = 0;
  // The scene starts with every set on for a frame; the level's own come after the accept.
  auto ready = [&] {
    return pilot->lines().size() > 3 && said("objective accepted") && shows(c.form) && shows(c.controls);
  };
  for (; frame < 60 * 30 && !ready(); ++frame) engine.frame(1.0 / 60.0);
  ASSERT_TRUE(ready()) << c.form << " never came\n" << out.str();
  if (c.kicks) {
    // A chaser at the robot's side: close enough for the kick and the special attack.
    SceneObject* robot = find("Player/ThirdPesonPlayer");
    SceneObject* chaser = find("LevelSystems/Levels/Level1/Enemies/Chaser1");
    ASSERT_TRUE(robot && chaser);
    chaser->set_position(robot->position() + glm::vec3(1.2f, 0.0f, 0.0f));
  }
  std::vector<std::string> seen;
  bool kicked = false, special = false;
  for (int i = 0; i < 60 * 20 && shows(c.controls); ++i) {
    engine.frame(1.0 / 60.0);
    for (const char* name : c.used) {
      SceneObject* o = find(std::string(c.controls) + "/" + name);
      if (!o) continue;
      bool held = false;
      if (auto* j = o->get_component<VirtualJoystick>()) held = glm::length(j->value()) > 0.1f;
      if (auto* b = o->get_component<Button>()) held = b->pressed();
      if (auto* h = o->get_component<HoldButton>()) held = held || h->held();
      if (held && std::find(seen.begin(), seen.end(), name) == seen.end()) seen.push_back(name);
    }
    auto on = [&](const char* path) {
      SceneObject* o = find(path);
      return o && o->active_in_hierarchy() && o->get_component<Collider>()->enabled();
    };
    kicked = kicked || on("Player/ThirdPesonPlayer/KickCollider");
    special = special || on("Player/ThirdPesonPlayer/SpecialAttackCollider");
  }
  for (const char* name : c.used)
    EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name << " of " << c.controls << " never held";
  if (c.kicks) {
    EXPECT_TRUE(kicked) << "no kick with a chaser at the robot's side";
    EXPECT_TRUE(special) << "no special attack with a chaser at the robot's side";
  }
  if (c.vehicle) {
    run(60 * 60);
    EXPECT_TRUE(said("transform back to the robot")) << out.str();
    EXPECT_TRUE(said("playing as the robot at")) << out.str();
  }
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0u) << out.str();
}

INSTANTIATE_TEST_SUITE_P(
    Levels, PilotInEachForm,
    ::testing::Values(FormCase{1,
                               "Player/ThirdPesonPlayer/Robot",
                               "Player/Controls/ThirdpersonControl",
                               {"Joystick", "FireButton"},
                               true,
                               false},
                      FormCase{
                          2, "Player/Car", "Player/Controls/VehicleControl", {"Joystick", "FireButton"}, false, true},
                      FormCase{5,
                               "Player/Hellicopter",
                               "Player/Controls/HelliCopControl",
                               {"Joystick", "FireButton", "YawLeftButton"},
                               false,
                               true}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace mm::test
