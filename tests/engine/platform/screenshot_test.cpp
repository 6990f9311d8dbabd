#include <gtest/gtest.h>

#include <cmath>

#include <GLES3/gl3.h>

#include "engine/core/scene_object.hpp"
#include "engine/render/light.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/selectable.hpp"
#include "platform_fixture.hpp"

namespace mm::test {
namespace {

// A camera 6 m behind the origin looking along +Z at a red box, a green box 2 m to the
// world's +X, a blue UI square in the bottom-left corner, and a rounded orange button with a
// white label in the top-right corner.
const char* kScene = R"({"objects": [
  {"name": "Camera", "position": [0, 1, -6], "components": [{"type": "Camera"}]},
  {"name": "Sun", "components": [{"type": "Light", "ambient": [0.3, 0.3, 0.3]}]},
  {"name": "Red", "position": [0, 1, 0], "components": [{"type": "Renderer", "mesh": {"shape": "box", "size": [1, 1, 1]},
    "material": {"name": "Red", "colour": [1, 0, 0, 1]}}]},
  {"name": "Green", "position": [2, 1, 0], "components": [{"type": "Renderer", "mesh": {"shape": "box", "size": [1, 1, 1]},
    "material": {"name": "Green", "colour": [0, 1, 0, 1]}}]},
  {"name": "Canvas", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}],
   "children": [
    {"name": "Corner", "components": [
      {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [160, 160]},
      {"type": "Image", "color": [0, 0, 1, 1]}]},
    {"name": "Button", "components": [
      {"type": "UIRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [400, 160]},
      {"type": "Image", "color": [1, 0.5, 0, 1]}, {"type": "Button"}],
     "children": [{"name": "Label", "components": [
      {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
      {"type": "Text", "text": "PLAY", "fontSize": 96, "color": [1, 1, 1, 1], "alignment": "Center"}]}]}
  ]}
]})";

constexpr glm::ivec3 kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kOrange{255, 128, 0};
constexpr glm::ivec3 kSky{115, 158, 204};  // the camera's default clear colour

class ScreenshotTest : public PlatformTest {};

TEST_F(ScreenshotTest, ShowsTheSceneThroughTheCameraWithWorldRightOnScreenRight) {
  load(kScene);
  Picture p = shot();
  ASSERT_EQ(p.width, kWidth);
  ASSERT_EQ(p.height, kHeight);
  EXPECT_TRUE(near_colour(p.at(0.5f, 0.5f), kRed)) << "centre";
  // x = 2 m at 6 m with a 60 degree view over 16:9 lands at about 0.66 of the width.
  EXPECT_TRUE(near_colour(p.at(0.66f, 0.5f), kGreen)) << "right of centre";
  EXPECT_TRUE(near_colour(p.at(0.34f, 0.5f), kSky)) << "left of centre";
  EXPECT_TRUE(near_colour(p.at(0.5f, 0.02f), kSky)) << "top edge";
}

TEST_F(ScreenshotTest, LightsFacesByTheirAngleToTheSun) {
  load(kScene);
  // The sun shines along +Z, straight onto the faces the camera sees; turned away, only
  // the ambient light is left.
  Picture lit = shot();
  engine.scene()->find("Sun")->set_rotation(quat_from_euler_degrees({0, 180, 0}));
  Picture dark = shot();
  EXPECT_GT(lit.at(0.5f, 0.5f).r, 230);
  EXPECT_NEAR(dark.at(0.5f, 0.5f).r, 0.3 * 255, 25);
}

TEST_F(ScreenshotTest, DrawsUiAtItsRectanglesAboveTheScene) {
  load(kScene);
  Picture p = shot();
  // 160 units of a 720-unit-high reference screen: 2/9 of the height, from the bottom-left.
  EXPECT_TRUE(near_colour(p.at(0.05f, 0.95f), kBlue)) << "inside the corner image";
  EXPECT_TRUE(near_colour(p.at(0.05f, 0.70f), kSky)) << "above the corner image";
  // The button: rounded, so its very corner shows what lies beneath, and its label is drawn.
  EXPECT_TRUE(near_colour(p.at(0.70f, 0.10f), kOrange)) << "button body";
  EXPECT_FALSE(near_colour(p.at(1.0f, 0.0f), kOrange)) << "button corner is rounded off";
  int white = 0;
  for (int y = 0; y < p.height / 4; ++y)
    for (int x = p.width * 3 / 4; x < p.width; ++x) white += near_colour(p.at(x, y), {255, 255, 255}, 30);
  EXPECT_GT(white, 100) << "label pixels";
}

// The button's face: raised on a darker lip along its bottom edge, with a shadow beneath the
// rect; held down, it sinks onto the lip and the shadow goes. At 640 x 360 the 400 x 160 unit
// button is 200 x 80 pixels in the top-right corner; its lip and shadow are 3 pixels each.
TEST_F(ScreenshotTest, AButtonStandsOnADarkerLipWithAShadowAndSinksWhileHeld) {
  load(kScene);
  Picture up = shot();
  auto brightness = [](glm::ivec4 c) { return c.r + c.g + c.b; };
  const int x = 470;  // left of the label
  EXPECT_TRUE(near_colour(up.at(x, 40), kOrange)) << "the face";
  EXPECT_LT(brightness(up.at(x, 78)), brightness(up.at(x, 40)) - 60) << "the lip is darker than the face";
  EXPECT_LT(brightness(up.at(x, 81)), brightness(up.at(x, 100)) - 60) << "a shadow just beneath the button";
  EXPECT_TRUE(near_colour(up.at(x, 100), kSky)) << "and the sky below that";

  auto* button = engine.scene()->find_path("Canvas/Button")->get_component<Button>();
  button->pointer_pressed(PointerEvent{});
  Picture held = shot();
  EXPECT_TRUE(near_colour(held.at(x, 81), kSky)) << "no shadow while held";
  EXPECT_LT(brightness(held.at(x, 2)), brightness(up.at(x, 2)) - 60) << "the face has sunk below the top edge";
  button->pointer_released(PointerEvent{}, false);
  Picture again = shot();
  EXPECT_EQ(again.at(x, 81), up.at(x, 81)) << "released, it stands up again";
}

TEST_F(ScreenshotTest, HidesWhatIsInactiveOrDisabled) {
  load(kScene);
  engine.scene()->find_path("Canvas/Corner")->set_active(false);
  engine.scene()->find("Red")->get_component<Renderer>()->set_enabled(false);
  Picture p = shot();
  EXPECT_TRUE(near_colour(p.at(0.05f, 0.95f), kSky)) << "inactive image";
  EXPECT_TRUE(near_colour(p.at(0.5f, 0.5f), kSky)) << "disabled renderer";
  EXPECT_TRUE(near_colour(p.at(0.66f, 0.5f), kGreen)) << "the rest still draws";
}

TEST_F(ScreenshotTest, DrawsPartlyFilledImagesByTheirFillMethod) {
  load(R"({"objects": [{"name": "Camera", "components": [{"type": "Camera", "clear_colour": [0, 0, 0, 1]}]},
    {"name": "Bar", "components": [
      {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
      {"type": "Image", "color": [1, 1, 1, 1], "fill": 0.25, "fillMethod": "Horizontal"}]}]})");
  Image& bar = get<Image>("Bar");
  struct Case {
    FillMethod method;
    glm::vec2 shown, hidden;  // fractions from the top-left
  };
  const Case cases[] = {{FillMethod::Horizontal, {0.2f, 0.5f}, {0.3f, 0.5f}},
                        {FillMethod::Vertical, {0.5f, 0.8f}, {0.5f, 0.7f}},
                        {FillMethod::Radial, {0.6f, 0.4f}, {0.4f, 0.4f}}};  // clockwise from the top
  for (const Case& c : cases) {
    bar.fill_method = c.method;
    Picture p = shot(1);
    EXPECT_TRUE(near_colour(p.at(c.shown.x, c.shown.y), {255, 255, 255})) << int(c.method);
    EXPECT_TRUE(near_colour(p.at(c.hidden.x, c.hidden.y), {0, 0, 0})) << int(c.method);
  }
}

TEST_F(ScreenshotTest, DrawsARenderersOwnMaterialAndItsGeneratedTexture) {
  load(kScene);
  shot(1);
  Renderer& red = *engine.scene()->find("Red")->get_component<Renderer>();
  TextureDef checker;
  checker.pattern = TexturePattern::Checker;
  checker.colour = {0, 0, 1, 1};
  checker.colour2 = {1, 1, 0, 1};
  checker.scale = 1;  // one pair of squares each way across every face
  red.material().colour = {1, 1, 1, 1};
  red.material().main_texture = Texture(checker);
  Picture p = shot(1);
  // The face spans about 0.455..0.545 of the width; its quarters alternate colour.
  glm::ivec4 a = p.at(0.475f, 0.45f), b = p.at(0.525f, 0.45f);
  EXPECT_TRUE(near_colour(a, kBlue) || near_colour(a, {255, 255, 0}));
  EXPECT_TRUE(near_colour(b, kBlue) || near_colour(b, {255, 255, 0}));
  EXPECT_NE(near_colour(a, kBlue), near_colour(b, kBlue)) << "neighbouring squares differ";
  EXPECT_TRUE(near_colour(p.at(0.66f, 0.5f), kGreen)) << "the box that shared nothing is unchanged";
}

TEST_F(ScreenshotTest, ALowMemoryWarningFreesGpuCopiesAndTheNextFrameMakesThemAgain) {
  load(kScene);
  Renderer& red = *engine.scene()->find("Red")->get_component<Renderer>();
  TextureDef checker;
  checker.pattern = TexturePattern::Checker;
  checker.colour = {0, 0, 1, 1};
  checker.colour2 = {1, 1, 0, 1};
  red.material().main_texture = Texture(checker);
  shot(2);  // the first frames after a load settle (camera, text atlas)
  Picture before = shot(1);
  engine.app_event(AppEvent::LowMemory);
  EXPECT_EQ(count_lines(LogLevel::Info, "low memory: released"), 2) << "the picture's and the sound's caches";
  EXPECT_EQ(count_lines(LogLevel::Info, "low memory: released 0 cached GPU"), 0) << "the frame's meshes went";
  Picture after = shot(1);
  ASSERT_EQ(before.rgba.size(), after.rgba.size());
  EXPECT_TRUE(before.rgba == after.rgba) << "the frame after the warning looks as before";
}

TEST_F(ScreenshotTest, ShowsATexturesFirstRowAtTheTopOfAFace) {
  load(kScene);
  TextureDef stripes;
  stripes.pattern = TexturePattern::Stripes;
  stripes.colour = {0, 0, 1, 1};  // the top band
  stripes.colour2 = {1, 1, 0, 1};
  stripes.scale = 1;
  Renderer& red = *engine.scene()->find("Red")->get_component<Renderer>();
  red.material().colour = {1, 1, 1, 1};
  red.material().main_texture = Texture(stripes);
  Picture p = shot(1);
  EXPECT_TRUE(near_colour(p.at(0.5f, 0.46f), kBlue));
  EXPECT_TRUE(near_colour(p.at(0.5f, 0.54f), {255, 255, 0}));
}

// Columns of row `y` (from the top) between the first and the last pixel that `test` accepts.
template <class Test>
int span_of(const Picture& p, int y, Test test) {
  int first = -1, last = -1;
  for (int x = 0; x < p.width; ++x)
    if (test(p.at(x, y))) {
      if (first < 0) first = x;
      last = x;
    }
  return first < 0 ? 0 : last - first + 1;
}

TEST_F(ScreenshotTest, BigTextIsRasterisedAtItsSizeNotScaledUp) {
  // A 240-unit "I" (120 px on this half-size window), white on black: its stem's edges go from
  // black to white within a pixel or so, as a font rasterised at 120 px draws them; a small
  // bitmap scaled up ramps over several pixels.
  load(R"({"objects": [{"name": "Camera", "components": [{"type": "Camera", "clear_colour": [0, 0, 0, 1]}]},
    {"name": "Big", "components": [
      {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
      {"type": "Text", "text": "I", "fontSize": 240, "color": [1, 1, 1, 1], "alignment": "Center"}]}]})");
  Picture p = shot(3);  // a size first asked for is baked before the next frame
  int row = p.height / 2, ramp = 0, solid = 0;
  for (int x = 0; x < p.width; ++x) {
    int v = p.at(x, row).r;
    ramp += v > 40 && v < 215;
    solid += v >= 215;
  }
  EXPECT_GT(solid, 8) << "the stem of a 120 px I is about 12 px wide";
  EXPECT_LE(ramp, 2) << "pixels between black and white across the stem's two edges";
  // DejaVu's capital I is 0.63 of the font size (ascent to descent) high.
  int top = -1, bottom = -1;
  for (int y = 0; y < p.height; ++y)
    if (p.at(p.width / 2, y).r >= 128) {
      if (top < 0) top = y;
      bottom = y;
    }
  EXPECT_NEAR(bottom - top + 1, 0.63 * 120, 5) << "the I's height";
}

TEST_F(ScreenshotTest, TheFrameTimeOverlayGrowsWithTheUiScale) {
  // The window sets the UI's scale when it is resized (SDL's offscreen surface cannot be);
  // the overlay, like the rest of the UI, is sized by that scale.
  load(R"({"objects": [{"name": "Camera", "components": [{"type": "Camera", "clear_colour": [1, 1, 1, 1]}]}]})");
  platform().set_overlay_visible(true);
  UILayout& layout = engine.system<UISystem>()->layout();
  auto overlay_width = [&](float pixels_per_unit) {
    layout.set_screen_size(glm::vec2(1280, 720) * pixels_per_unit);
    Picture p = shot(3);
    // The overlay's dark box on the white clear colour, in the top-left corner.
    return span_of(p, int(28 * pixels_per_unit), [](glm::ivec4 c) { return c.r < 160; });
  };
  int small = overlay_width(0.25f);
  int large = overlay_width(0.5f);
  layout.set_screen_size({float(kWidth), float(kHeight)});
  platform().set_overlay_visible(false);
  EXPECT_GT(small, 40) << "a box around the text";
  EXPECT_NEAR(double(large) / small, 2.0, 0.2)
      << "twice the scale, twice the overlay: " << small << " px then " << large;
}

TEST_F(ScreenshotTest, AnImageOverAButtonOfTheSameRectHidesItWhole) {
  // A white rounded button under a black cover of the same rect, on black, with edges a
  // quarter pixel off the grid of this half-scale window: nothing of the button shows, not
  // even the anti-aliased rim of its rounded shape around the cover.
  load(R"({"objects": [{"name": "Camera", "components": [{"type": "Camera", "clear_colour": [0, 0, 0, 1]}]},
    {"name": "Button", "components": [
      {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [201.5, 151.5], "size": [179, 159]},
      {"type": "Image", "color": [1, 1, 1, 1]}, {"type": "Button"}]},
    {"name": "Cover", "components": [
      {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [201.5, 151.5], "size": [179, 159]},
      {"type": "Image", "color": [0, 0, 0, 1]}]}]})");
  Picture p = shot(1);
  int brightest = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) brightest = std::max(brightest, p.at(x, y).r);
  EXPECT_LE(brightest, 4) << "a trace of the white button";
  engine.scene()->find("Cover")->set_active(false);
  EXPECT_GT(shot(1).at(145, 360 - 115).r, 250) << "the button is there beneath";
}

TEST_F(ScreenshotTest, AButtonOrHoldButtonDrawsDarkerWhileATouchHoldsIt) {
  // Two white controls, 200 units square, centred at (200, 200) and (700, 200) units: at
  // this window's half scale their centres are the pixels (100, 100) and (350, 100), y up.
  load(R"({"objects": [{"name": "Camera", "components": [{"type": "Camera", "clear_colour": [0, 0, 0, 1]}]},
    {"name": "Tap", "components": [
      {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [200, 200], "size": [200, 200]},
      {"type": "Image", "color": [1, 1, 1, 1]}, {"type": "Button"}]},
    {"name": "Hold", "components": [
      {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [700, 200], "size": [200, 200]},
      {"type": "Image", "color": [1, 1, 1, 1]}, {"type": "HoldButton", "key": "Fire"}]}]})");
  ScriptInput& pointer = engine.system<InputSystem>()->script();
  const glm::vec2 tap{100, 100}, hold{350, 100};
  auto shade = [&](const Picture& p, glm::vec2 at) { return p.at(int(at.x), p.height - 1 - int(at.y)).r; };
  Picture idle = shot(1);
  EXPECT_GT(shade(idle, tap), 245);
  EXPECT_GT(shade(idle, hold), 245);
  for (glm::vec2 at : {tap, hold}) {
    pointer.pointer_down(at);
    Picture held = shot(1);
    glm::vec2 other = at == tap ? hold : tap;
    EXPECT_NEAR(shade(held, at), 0.75 * 255, 12) << "held at " << at.x;
    EXPECT_GT(shade(held, other), 245) << "the other one, while " << at.x << " is held";
    pointer.pointer_up(at);
    EXPECT_GT(shade(shot(1), at), 245) << "released at " << at.x;
  }
}

TEST_F(ScreenshotTest, FarSurfacesKeepTheirLitColourAndFogByDistance) {
  // A 100 m red box straight ahead, the sun on the face the camera sees, no ambient light and
  // a blue fog: the centre shows red * f + blue * (1 - f), f = exp(-density * distance).
  load(R"({"objects": [
    {"name": "Camera", "components": [{"type": "Camera", "far": 1000}]},
    {"name": "Sun", "components": [{"type": "Light", "colour": [1, 1, 1], "ambient": [0, 0, 0],
      "fog_colour": [0, 0, 1]}]},
    {"name": "Far", "components": [{"type": "Renderer", "mesh": {"shape": "box", "size": [100, 100, 100]},
      "material": {"name": "Red", "colour": [1, 0, 0, 1]}}]}]})");
  struct Case {
    float distance;  // metres to the facing side
    float density;   // fog per metre
  };
  const Case cases[] = {{20, 0}, {300, 0}, {500, 0}, {850, 0}, {400, 0.002f}, {40, 0.01f}};
  Light& sun = get<Light>("Sun");
  for (const Case& c : cases) {
    engine.scene()->find("Far")->set_position({0, 0, c.distance + 50});
    sun.fog_density = c.density;
    Picture p = shot(1);
    float f = std::exp(-c.density * c.distance);
    glm::ivec3 want{int(std::lround(255 * f)), 0, int(std::lround(255 * (1 - f)))};
    EXPECT_TRUE(near_colour(p.at(0.5f, 0.5f), want, 12))
        << "at " << c.distance << " m with fog " << c.density << ": got " << p.at(0.5f, 0.5f).r << ","
        << p.at(0.5f, 0.5f).g << "," << p.at(0.5f, 0.5f).b << ", want " << want.r << ",0," << want.b;
  }
}

TEST_F(ScreenshotTest, LeavesNoGlErrorBehindAFrameOfSceneAndUi) {
  load(kScene);
  platform().set_overlay_visible(true);
  while (glGetError() != GL_NO_ERROR) {}
  shot(3);
  platform().set_overlay_visible(false);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ScreenshotTest, ClearsToBlackWithNoCamera) {
  load(
      R"({"objects": [{"name": "Red", "components": [{"type": "Renderer", "mesh": {"shape": "box", "size": [1, 1, 1]}}]}]})");
  Picture p = shot(1);
  EXPECT_TRUE(near_colour(p.at(0.5f, 0.5f), {0, 0, 0}, 2));
}

TEST_F(ScreenshotTest, ReportsAnUnwritableScreenshotPath) {
  load(kScene);
  frames(1);
  std::string error;
  EXPECT_FALSE(platform().screenshot("/nonexistent-folder/shot.png", &error));
  EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace mm::test
