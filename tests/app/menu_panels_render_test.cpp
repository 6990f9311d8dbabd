// The real scenes' panels as the player sees them, rendered offscreen: the level-selection
// locks cover their levels, and the level-complete panel lies over the objective pop-up, for
// the eye and for a touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stb_image.h>

#include "app/engine_setup.hpp"
#include "engine/data/content.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/platform/platform.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/ui_system.hpp"

namespace mm {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // rows top to bottom
  glm::ivec3 at(int x, int y) const {
    const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2]};
  }
};

class PanelRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    PlatformDef def;
    def.width = kWidth;
    def.height = kHeight;
    def.resizable = false;
    def.vsync = false;
    platform_ = Platform::create(def, &error_).release();
  }
  static void TearDownTestSuite() {
    delete platform_;
    platform_ = nullptr;
  }
  void SetUp() override {
    if (!platform_) GTEST_SKIP() << "no GL context can be made: " << error_;
    register_all_types();
    store_ = Store::in_memory();
    engine_ = std::make_unique<Engine>(EngineConfig{0, false});
    install_content(*engine_, MM_CONTENT_DIR);
    engine_->set_store(store_.get());
    platform_->install(*engine_);
    install_systems(*engine_, EngineSetup{false});
  }
  void TearDown() override { engine_.reset(); }

  void load(const std::string& scene) { ASSERT_TRUE(engine_->load_scene_now(scene)) << scene; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      platform_->pump_events();
      engine_->frame(1.0 / 60.0);
      platform_->present();
    }
  }
  Picture shot(const std::string& name) {
    platform_->pump_events();
    engine_->frame(1.0 / 60.0);
    auto path = std::filesystem::temp_directory_path() / ("mm_panels_" + name + ".png");
    std::string error;
    EXPECT_TRUE(platform_->screenshot(path, &error)) << error;
    platform_->present();
    Picture p;
    int channels = 0;
    if (unsigned char* data = stbi_load(path.string().c_str(), &p.width, &p.height, &channels, 4)) {
      p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
      stbi_image_free(data);
    }
    if (!std::getenv("MM_KEEP_SCREENSHOTS")) std::filesystem::remove(path);
    return p;
  }
  SceneObject& object(const std::string& path) {
    SceneObject* o = engine_->scene()->find_path(path);
    if (!o) throw std::runtime_error("no " + path + " in the scene");
    return *o;
  }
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

  static inline Platform* platform_ = nullptr;
  static inline std::string error_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Engine> engine_;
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
  // The restart button sits inside the pop-up's rect, the home button mostly outside it: over
  // the pop-up it must look the same as outside, not darkened by the pop-up's backdrop.
  ScreenRect restart = on_screen("LevelPanels/LevelCompletePanel/RestartButton");
  ScreenRect home = on_screen("LevelPanels/LevelCompletePanel/HomeButton");
  ScreenRect popup = on_screen("LevelPanels/ObjectivePanel");
  ASSERT_GT(restart.min.x, popup.min.x);
  ASSERT_LT(home.min.x + 20, popup.min.x);
  glm::ivec3 inside = p.at(int(restart.min.x) + 12, int(restart.center().y));
  glm::ivec3 outside = p.at(int(home.min.x) + 12, int(home.center().y));
  glm::ivec3 d = glm::abs(inside - outside);
  EXPECT_LE(std::max({d.r, d.g, d.b}), 8)
      << "restart button " << inside.r << "," << inside.g << "," << inside.b << " against home button " << outside.r
      << "," << outside.g << "," << outside.b;
  // And a touch there presses the restart button, not the pop-up.
  PointerTarget* touched = touched_at("LevelPanels/LevelCompletePanel/RestartButton");
  ASSERT_NE(touched, nullptr);
  EXPECT_EQ(&touched->object(), &object("LevelPanels/LevelCompletePanel/RestartButton"));
}

}  // namespace
}  // namespace mm
