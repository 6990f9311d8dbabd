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
#include "engine/ui/selectable.hpp"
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

}  // namespace
}  // namespace mm::test
