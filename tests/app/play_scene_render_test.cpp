// The real scenes rendered to PNG with Mesa's software renderer through SDL's offscreen
// driver (no display needed; under Xvfb run with SDL_VIDEODRIVER unset): the play scene's sky,
// city, robot, ground and control set, and the main menu's settings button and panel.
#include <GLES3/gl3.h>

#include "engine/render/render_system.hpp"
#include "engine/ui/selectable.hpp"
#include "real_scene_fixture.hpp"

namespace mm::test {
namespace {

constexpr int kWidth = kSceneWidth, kHeight = kSceneHeight;

bool near(glm::ivec3 got, glm::ivec3 want, int tolerance) {
  return glm::all(glm::lessThanEqual(glm::abs(got - want), glm::ivec3(tolerance)));
}
// The camera's default clear colour (0.45, 0.62, 0.80).
bool sky(glm::ivec3 c) { return near(c, {115, 158, 204}, 12); }
// The robot's skin on a fresh store: red, well above green and blue.
bool robot_red(glm::ivec3 c) { return c.r > 40 && c.r > 2 * c.g && c.r > 2 * c.b; }
// The asphalt (0.3, 0.3, 0.32) under the sun: grey with a touch of blue.
bool asphalt(glm::ivec3 c) { return c.r > 50 && std::abs(c.r - c.g) < 10 && c.b >= c.r && c.b - c.r < 20; }
// The fire button (0.95, 0.45, 0.1) at 90 % over the scene.
bool fire_orange(glm::ivec3 c) { return c.r > 200 && c.g > 90 && c.g < 150 && c.b < 70; }
// The settings button and the quality buttons (0.25, 0.45, 0.85).
bool button_blue(glm::ivec3 c) { return near(c, {64, 115, 217}, 6); }
// The settings window (0.16, 0.18, 0.24) at 97 % over the dimmed menu.
bool window_slate(glm::ivec3 c) { return near(c, {40, 45, 60}, 6); }

class RealSceneRender : public RealSceneTest {
 protected:
  Component& behaviour(const std::string& type) {
    const TypeInfo* info = TypeRegistry::get().find(type);
    Component* found = nullptr;
    engine_->scene()->walk([&](SceneObject& o) {
      for (const auto& c : o.components())
        if (!found && c->type() && info && c->type()->is_a(*info)) found = c.get();
      return !found;
    });
    if (!found) throw std::runtime_error("no " + type + " in the scene");
    return *found;
  }
  void expect_play_scene_drawn(const char* picture);
};

class PlaySceneRender : public RealSceneRender, public ::testing::WithParamInterface<float> {};

TEST_P(PlaySceneRender, ShowsSkyCityRobotGroundAndTheRobotsControlsOnceTheyAreOn) {
  engine().system<RenderSystem>()->set_quality(RenderQuality{GetParam(), 100});
  load("GamePlay");
  frames(8);  // past 0.1 s: the skin has painted the robot
  Picture before = shot("play_before_controls");
  ASSERT_EQ(before.width, kWidth);
  ASSERT_EQ(before.height, kHeight);
  // Bottom-right corner, where the fire button goes: the scene, not the button yet.
  EXPECT_LT(before.share(0.88f, 0.80f, 0.93f, 0.88f, fire_orange), 0.05);

  // The player accepts the objective: the robot's control set comes on.
  ASSERT_TRUE(invoke_operation(behaviour("Objective"), "Accept", {}));
  Picture p = shot("play_scale_" + std::to_string(int(GetParam() * 100)));
  EXPECT_GT(p.share(0.0f, 0.0f, 1.0f, 0.08f, sky), 0.05) << "sky along the top";
  EXPECT_GT(p.share(0.46f, 0.45f, 0.54f, 0.62f, robot_red), 0.2) << "the robot in the middle";
  EXPECT_GT(p.share(0.35f, 0.88f, 0.65f, 1.0f, asphalt), 0.8) << "the ground below";
  EXPECT_GT(p.share(0.88f, 0.80f, 0.93f, 0.88f, fire_orange), 0.9) << "the fire button in its corner";
  // Buildings between the sky and the street: many colours that are neither.
  EXPECT_GT(p.share(0.0f, 0.1f, 1.0f, 0.3f, [](glm::ivec3 c) { return !sky(c) && !asphalt(c); }), 0.3)
      << "the city around the street";
}

INSTANTIATE_TEST_SUITE_P(ResolutionScales, PlaySceneRender, ::testing::Values(1.0f, 0.5f),
                         [](const auto& info) { return info.param < 1.0f ? "HalfResolution" : "FullResolution"; });

// What a phone offers: the play scene drawn through an OpenGL ES 3 context (not the desktop
// fallback) with GLSL ES 3.00 shaders, and no GL error on the way.
// The play scene drawn through the platform's context, not just cleared: the robot in the
// middle, the street below, the sky on top, and no GL error left.
void RealSceneRender::expect_play_scene_drawn(const char* picture) {
  for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {}
  load("GamePlay");
  frames(8);
  ASSERT_TRUE(invoke_operation(behaviour("Objective"), "Accept", {}));  // its panel off the robot
  Picture p = shot(picture);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  ASSERT_EQ(p.width, kWidth);
  EXPECT_GT(p.share(0.46f, 0.45f, 0.54f, 0.62f, robot_red), 0.2) << "the robot in the middle";
  EXPECT_GT(p.share(0.35f, 0.88f, 0.65f, 1.0f, asphalt), 0.8) << "the ground below";
  EXPECT_GT(p.share(0.0f, 0.0f, 1.0f, 0.08f, sky), 0.05) << "sky along the top";
}

TEST_F(RealSceneRender, PlaySceneDrawsThroughAnEs3Context) {
  EXPECT_FALSE(platform_->desktop_gl()) << platform_->gl_description();
  const std::string version = platform_->gl_description();
  EXPECT_EQ(version.rfind("OpenGL ES 3.", 0), 0u) << version;
  const auto* glsl = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
  ASSERT_NE(glsl, nullptr);
  EXPECT_EQ(std::string(glsl).rfind("OpenGL ES GLSL ES 3.", 0), 0u) << glsl;
  RecordProperty("gl", version);  // in --gtest_output=xml reports
  RecordProperty("glsl", glsl);

  expect_play_scene_drawn("play_es3");
}

// Where ES is unavailable the platform falls back to a desktop core context, and the same
// renderer draws the same scene there.
class DesktopFallbackRender : public RealSceneRender {
 protected:
  static void SetUpTestSuite() { open_platform(true); }
};

TEST_F(DesktopFallbackRender, PlaySceneDrawsThroughTheDesktopContext) {
  EXPECT_TRUE(platform_->desktop_gl());
  const std::string version = platform_->gl_description();
  EXPECT_EQ(version.find("OpenGL ES"), std::string::npos) << version;
  RecordProperty("gl", version);

  expect_play_scene_drawn("play_desktop");
}

TEST_F(RealSceneRender, MainMenuShowsTheSettingsButtonAndItsPanel) {
  load("MainMenu");
  frames(2);
  Picture menu = shot("menu");
  ASSERT_EQ(menu.width, kWidth);
  // The settings button: 240 x 80 units, 30 from the right and 80 from the top, under the
  // top-right banner.
  EXPECT_GT(menu.share(0.80f, 0.13f, 0.96f, 0.20f, button_blue), 0.9) << "settings button";
  EXPECT_LT(menu.share(0.35f, 0.4f, 0.65f, 0.6f, window_slate), 0.05) << "no panel yet";

  auto* settings = engine().scene()->find("SettingsButton")->get_component<Button>();
  ASSERT_NE(settings, nullptr);
  run_bindings(*settings, "onClick", settings->on_click);
  Picture open = shot("menu_settings");
  EXPECT_GT(open.share(0.30f, 0.18f, 0.70f, 0.25f, window_slate), 0.5) << "the settings window";
  EXPECT_GT(open.share(0.295f, 0.60f, 0.33f, 0.66f, button_blue), 0.9) << "the Low quality button";
}

}  // namespace
}  // namespace mm::test
