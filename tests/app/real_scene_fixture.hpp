#pragma once
// The game's real scenes in a window of their own (Mesa's software renderer through SDL's
// offscreen driver, or X11 under Xvfb), read back as pictures: the fixture the render tests of
// the play scene and the menus share. One window for a whole suite; an engine per test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <stb_image.h>

#include "app/engine_setup.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/data/content.hpp"
#include "engine/data/registry.hpp"
#include "engine/platform/platform.hpp"
#include "engine/store/store.hpp"

namespace mm::test {

constexpr int kSceneWidth = 1280, kSceneHeight = 720;

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // rows top to bottom
  glm::ivec3 at(int x, int y) const {
    const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // The fraction of pixels in the box (fractions of the width and height from the top-left
  // corner) for which `test` holds.
  double share(float x0, float y0, float x1, float y1, const std::function<bool(glm::ivec3)>& test) const {
    int hits = 0, all = 0;
    for (int y = int(y0 * height); y < int(y1 * height); ++y)
      for (int x = int(x0 * width); x < int(x1 * width); ++x, ++all) hits += test(at(x, y)) ? 1 : 0;
    return all ? double(hits) / all : 0.0;
  }
};

class RealSceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { open_platform(false); }
  // desktop_gl_only: the desktop context the platform falls back to where ES is unavailable.
  static void open_platform(bool desktop_gl_only) {
    // Under Xvfb (DISPLAY set and no driver chosen) SDL uses X11; otherwise the offscreen driver.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    PlatformDef def;
    def.width = kSceneWidth;
    def.height = kSceneHeight;
    def.resizable = false;
    def.vsync = false;
    def.desktop_gl_only = desktop_gl_only;
    platform_ = Platform::create(def, &error_).release();
  }
  static void TearDownTestSuite() {
    delete platform_;
    platform_ = nullptr;
  }

  void SetUp() override {
    if (!platform_)
      GTEST_SKIP() << "no GL context can be made (SDL video driver '"
                   << (std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "default") << "'): " << error_;
    register_all_types();
    store_ = Store::in_memory();
    engine_ = std::make_unique<Engine>(EngineConfig{0, false});
    install_content(*engine_, MM_CONTENT_DIR);
    engine_->set_store(store_.get());
    platform_->install(*engine_);
    install_systems(*engine_, EngineSetup{false});
  }
  void TearDown() override { engine_.reset(); }  // before the platform its drawer uses

  Engine& engine() { return *engine_; }
  void load(const std::string& scene) { ASSERT_TRUE(engine_->load_scene_now(scene)) << scene; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      platform_->pump_events();
      engine_->frame(1.0 / 60.0);
      platform_->present();
    }
  }
  // One more frame, read back through the PNG the screenshot writes (kept with
  // MM_KEEP_SCREENSHOTS set, in the temporary folder as mm_scene_NAME.png).
  Picture shot(const std::string& name) {
    platform_->pump_events();
    engine_->frame(1.0 / 60.0);
    auto path = std::filesystem::temp_directory_path() / ("mm_scene_" + name + ".png");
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

  static inline Platform* platform_ = nullptr;
  static inline std::string error_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace mm::test
