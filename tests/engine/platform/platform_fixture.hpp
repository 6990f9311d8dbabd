#pragma once
// One window for every test that needs GL, made with SDL's offscreen driver (no display) and
// silent sound. Tests skip, saying why, when no GL context can be made.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <stb_image.h>

#include "engine/audio/audio.hpp"
#include "engine/input/input_system.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui_system.hpp"
#include "test_support.hpp"

namespace mm::test {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // rows top to bottom
  glm::ivec4 at(int x, int y) const {
    const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // Fractions of the width and height from the top-left corner.
  glm::ivec4 at(float fx, float fy) const { return at(int(fx * (width - 1)), int(fy * (height - 1))); }
};

class PlatformTest : public EngineTest {
 protected:
  static constexpr int kWidth = 640, kHeight = 360;

  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    PlatformDef def;
    def.width = kWidth;
    def.height = kHeight;
    def.vsync = false;
    platform_ = Platform::create(def, &error_).release();
  }
  static void TearDownTestSuite() {
    delete platform_;
    platform_ = nullptr;
  }

  void SetUp() override {
    if (!platform_) GTEST_SKIP() << "no GL context through SDL's offscreen driver: " << error_;
    register_render_types();
    register_ui_types();
    register_audio_types();
    register_input_types();
    platform_->install(engine);
  }

  Platform& platform() { return *platform_; }

  // Renders `n` frames and reads the last one back through a PNG file.
  Picture shot(int n = 2) {
    frames(n);
    auto path =
        std::filesystem::temp_directory_path() /
        ("mm_platform_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
    std::string error;
    EXPECT_TRUE(platform_->screenshot(path, &error)) << error;
    platform_->present();
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(path.string().c_str(), &p.width, &p.height, &channels, 4);
    EXPECT_NE(data, nullptr) << "cannot read back " << path;
    if (data) {
      p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
      stbi_image_free(data);
    }
    if (!std::getenv("MM_KEEP_SCREENSHOTS")) std::filesystem::remove(path);  // set it to look at them
    return p;
  }

  static inline Platform* platform_ = nullptr;
  static inline std::string error_;
};

inline bool near_colour(glm::ivec4 got, glm::ivec3 want, int tolerance = 40) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}

}  // namespace mm::test
