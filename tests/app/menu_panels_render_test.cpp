// The real scenes' panels as the player sees them, rendered offscreen: the level-selection
// locks cover their levels, and the level-complete panel lies over the objective pop-up, for
// the eye and for a touch.
#include <algorithm>
#include <string>

#include "engine/ui/ui_system.hpp"
#include "real_scene_fixture.hpp"

namespace mm::test {
namespace {

constexpr int kWidth = kSceneWidth;

class PanelRender : public RealSceneTest {
 protected:
  UISystem& ui() { return *engine_->system<UISystem>(); }
  // The object's rect on screen, in pixels from the top-left corner (as the picture's rows).
  ScreenRect on_screen(const std::string& path) {
    ScreenRect r = ui().layout().screen_rect(*object(path).get_component<UIRect>());
    float h = ui().layout().screen_size().y;
    return {{r.min.x, h - r.max.y}, {r.max.x, h - r.min.y}};
  }
  // The largest channel difference between two same-sized screen rects.
  static int difference(const Picture& p, const ScreenRect& a, const ScreenRect& b) {
    int worst = 0;
    for (int y = 0; y < int(a.size().y); ++y)
      for (int x = 0; x < int(a.size().x); ++x) {
        glm::ivec3 d = glm::abs(p.at(int(a.min.x) + x, int(a.min.y) + y) - p.at(int(b.min.x) + x, int(b.min.y) + y));
        worst = std::max({worst, d.r, d.g, d.b});
      }
    return worst;
  }
  // The pointer target under the centre of the object's rect.
  PointerTarget* touched_at(const std::string& path) {
    ScreenRect r = ui().layout().screen_rect(*object(path).get_component<UIRect>());
    return ui().target_at(*engine_->scene(), r.center());
  }
};

TEST_F(PanelRender, ALockedLevelShowsItsLockAndNotItsNumber) {
  // One level completed: level 2 is open, 3 and 4 are locked.
  store_->set_int("count1", 1);
  load("LevelSelection");
  frames(3);
  Picture p = shot("levels");
  ASSERT_EQ(p.width, kWidth);
  ScreenRect two = on_screen("Levels/Level2"), three = on_screen("Levels/Level3"), four = on_screen("Levels/Level4");
  // Locked tiles look alike whatever number lies beneath; an open one shows its own.
  EXPECT_LE(difference(p, three, four), 8) << "the locks of levels 3 and 4 show nothing of 3 and 4";
  EXPECT_GT(difference(p, two, three), 100) << "open level 2 against locked level 3";
  EXPECT_FALSE(object("Levels/Lock2").active_in_hierarchy());
  // A touch on a lock does not reach the level under it; on an open level it does.
  PointerTarget* on_three = touched_at("Levels/Level3");
  EXPECT_TRUE(on_three == nullptr || &on_three->object() != &object("Levels/Level3"));
  PointerTarget* on_two = touched_at("Levels/Level2");
  ASSERT_NE(on_two, nullptr);
  EXPECT_EQ(&on_two->object(), &object("Levels/Level2"));
}

TEST_F(PanelRender, TheLevelCompletePanelLiesOverTheObjectivePopUp) {
  load("GamePlay");
  frames(100);  // the objective pop-up has shown its goal (1.5 s)
  ASSERT_TRUE(object("LevelPanels/ObjectivePanel").active_in_hierarchy());
  // The level is completed while the pop-up is still up (the goal met without accepting it).
  object("LevelPanels/LevelCompletePanel").set_active(true);
  Picture p = shot("complete_over_objective");
  // The restart button sits inside the pop-up's rect: over the pop-up it must look as it does
  // without the pop-up, not darkened by the pop-up's backdrop.
  ScreenRect restart = on_screen("LevelPanels/LevelCompletePanel/RestartButton");
  ScreenRect popup = on_screen("LevelPanels/ObjectivePanel");
  ASSERT_GT(restart.min.x, popup.min.x);
  ASSERT_LT(restart.max.x, popup.max.x);
  const int x = int(restart.min.x) + 12, y = int(restart.center().y);
  glm::ivec3 over = p.at(x, y);
  object("LevelPanels/ObjectivePanel").set_active(false);
  Picture alone = shot("complete_without_objective");
  object("LevelPanels/ObjectivePanel").set_active(true);
  glm::ivec3 without = alone.at(x, y);
  glm::ivec3 d = glm::abs(over - without);
  EXPECT_LE(std::max({d.r, d.g, d.b}), 8)
      << "restart button over the pop-up " << over.r << "," << over.g << "," << over.b << " against without it "
      << without.r << "," << without.g << "," << without.b;
  // And a touch there presses the restart button, not the pop-up.
  PointerTarget* touched = touched_at("LevelPanels/LevelCompletePanel/RestartButton");
  ASSERT_NE(touched, nullptr);
  EXPECT_EQ(&touched->object(), &object("LevelPanels/LevelCompletePanel/RestartButton"));
}

}  // namespace
}  // namespace mm::test
