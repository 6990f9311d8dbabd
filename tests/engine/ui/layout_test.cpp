/*
 * Checks how a UIRect becomes a pixel rectangle, and how the layout picks its pixels per unit. The
 * tests build rects in code on an empty scene and compare screen_rect with corners worked out by
 * hand, with y growing upward from the bottom-left corner. The placement tests share the fixture's
 * layout at one pixel per unit; the scale tests make a UILayout of their own for each screen.
 */
#include "engine/ui/ui_system.hpp"

#include <cmath>

#include "test_support.hpp"

namespace mm::test {
namespace {

struct RectCase {
  const char* what;
  glm::vec2 anchor_min, anchor_max, pivot, position, size;
  glm::vec2 min, max;  // expected, pixels at 1280 x 720
};

void expect_rect(const ScreenRect& r, glm::vec2 min, glm::vec2 max, const std::string& what) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3) << what;
  EXPECT_NEAR(r.min.y, min.y, 1e-3) << what;
  EXPECT_NEAR(r.max.x, max.x, 1e-3) << what;
  EXPECT_NEAR(r.max.y, max.y, 1e-3) << what;
}

class Layout : public EngineTest {
 protected:
  Layout() {
    register_ui_types();
    load(R"({"objects": []})");
  }
  UIRect& rect(const std::string& name, SceneObject* parent = nullptr) {
    return engine.scene()->create_object(name, parent).add_component<UIRect>();
  }
  UILayout layout;
};

// The size adds to the span between the anchors, and the pivot is the point of the rect that sits
// at the anchored position. For the top strip the height is 0 + 80, the top edge 720 - 5 = 715 and
// the bottom edge 715 - 80 = 635.
TEST_F(Layout, PlacesARectByItsAnchorsPivotPositionAndSize) {
  const RectCase cases[] = {
      {"centred default", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {590, 310}, {690, 410}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 50}, {10, 20}, {210, 70}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {320, 50}, {950, 660}, {1270, 710}},
      {"stretched over the screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {1280, 720}},
      {"stretched with a 10 inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10}, {1270, 710}},
      {"top strip, pivot off centre", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 80}, {0, 635}, {1280, 715}},
      {"negative size turned right way out",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {-100, -50},
       {540, 310},
       {640, 360}},
  };
  for (const auto& c : cases) {
    UIRect& r = rect(c.what);
    r.anchor_min = c.anchor_min;
    r.anchor_max = c.anchor_max;
    r.pivot = c.pivot;
    r.anchored_position = c.position;
    r.size = c.size;
    expect_rect(layout.screen_rect(r), c.min, c.max, c.what);
  }
}

// Anchors are fractions of the ancestor's rect, here (100, 100) to (300, 200). The half starts at
// x = 100 + 0.5 * 200 = 200, and the dot, with its default centre anchors, reaches 5 units either
// side of (250, 150).
TEST_F(Layout, NestsInTheNearestAncestorRectThroughObjectsWithoutOne) {
  UIRect& panel = rect("Panel");
  panel.anchor_min = panel.anchor_max = panel.pivot = {0, 0};
  panel.anchored_position = {100, 100};
  panel.size = {200, 100};
  SceneObject& group = engine.scene()->create_object("Group", &panel.object());
  UIRect& half = rect("RightHalf", &group);
  half.anchor_min = {0.5f, 0};
  half.anchor_max = {1, 1};
  half.size = {0, 0};
  UIRect& dot = rect("Dot", &half.object());
  dot.size = {10, 10};
  EXPECT_EQ(half.parent_rect(), &panel);
  expect_rect(layout.screen_rect(half), {200, 100}, {300, 200}, "right half of the panel");
  expect_rect(layout.screen_rect(dot), {245, 145}, {255, 155}, "centre of the right half");
}

struct ScaleCase {
  glm::vec2 screen;
  float match;
  float scale;
};

// The match blends the width and height ratios as powers: 0 takes the width alone, 1 the height
// alone. At 1280 x 1440 the ratios are 1 and 2, so 0.5 gives sqrt(2) = 1.414, where a plain
// average would give 1.5.
TEST_F(Layout, ScalesTheReferenceScreenToTheRealOne) {
  const ScaleCase cases[] = {{{1280, 720}, 0.5f, 1.0f},
                             {{2560, 1440}, 0.5f, 2.0f},
                             {{640, 360}, 0.5f, 0.5f},
                             {{1280, 1440}, 0.5f, std::sqrt(2.0f)},
                             {{2560, 720}, 0.5f, std::sqrt(2.0f)},
                             {{1280, 1440}, 0.0f, 1.0f},
                             {{1280, 1440}, 1.0f, 2.0f}};
  UIRect& r = rect("Corner");
  r.anchor_min = r.anchor_max = r.pivot = {0, 0};
  r.anchored_position = {10, 20};
  r.size = {200, 50};
  for (const auto& c : cases) {
    UILayout l(UILayoutDef{{1280, 720}, c.match});
    l.set_screen_size(c.screen);
    EXPECT_NEAR(l.scale(), c.scale, 1e-4) << c.screen.x << " x " << c.screen.y << " match " << c.match;
    expect_rect(l.screen_rect(r), glm::vec2(10, 20) * c.scale, glm::vec2(210, 70) * c.scale, "scaled corner rect");
  }
}

// A known density puts a floor under the scale (0.1 mm a unit); an unknown or nonsense one
// leaves the size-based scale alone.
TEST_F(Layout, TheScreensDensityKeepsAUnitAtLeastATenthOfAMillimetre) {
  struct Case {
    glm::vec2 screen;
    float dpi;
    float scale;
  };
  // The ratios 2 and 2.222 blend to about 2.108, above the tablet's floor of 1.177. The phone's
  // blend is only about 1.677, below its floor of 1.727.
  const float tablet_blend = std::sqrt(2560.0f / 1280.0f * 1600.0f / 720.0f);
  const Case cases[] = {{{1280, 720}, 0.0f, 1.0f},
                        {{1280, 720}, 96.0f, 1.0f},                     // a desktop monitor
                        {{2560, 1600}, 298.9f, tablet_blend},           // a 10-inch tablet: the size wins
                        {{2400, 1080}, 438.6f, 438.6f * 0.1f / 25.4f},  // a 6-inch phone: the floor wins
                        {{1280, 720}, std::nanf(""), 1.0f},
                        {{1280, 720}, -300.0f, 1.0f}};
  for (const auto& c : cases) {
    UILayout l;
    l.set_dpi(c.dpi);
    l.set_screen_size(c.screen);
    EXPECT_NEAR(l.scale(), c.scale, 1e-4) << c.screen.x << " x " << c.screen.y << " at " << c.dpi << " dpi";
    // Zero, negative and NaN densities give no physical size to check. The tolerance matters for
    // the phone, which sits right on the limit of 9 mm.
    if (l.dpi() > 0.0f) {
      EXPECT_GE(l.millimetres(90.0f * l.scale()), 9.0f - 1e-3f) << "a 90-unit control";
    }
  }
}

TEST_F(Layout, ARectAnchoredToTheTopRightFollowsTheScreensEdge) {
  UIRect& r = rect("Badge");
  r.anchor_min = r.anchor_max = r.pivot = {1, 1};
  r.size = {100, 40};
  // The height ratio is 720 / 720, so the scale stays 1 and the extra width only moves the right
  // edge from 1280 to 1920.
  UILayout wide(UILayoutDef{{1280, 720}, 1.0f});  // scale by height only
  wide.set_screen_size({1920, 720});
  expect_rect(wide.screen_rect(r), {1820, 680}, {1920, 720}, "top-right of a wider screen");
}

}  // namespace
}  // namespace mm::test
