#pragma once
// UI rectangles. A panel is a scene object with a UIRect; rectangles nest through the scene
// hierarchy (a rect's parent is the nearest ancestor that has one; the screen when none has).
// Positions and sizes are UI units of a 1280 x 720 reference screen; UILayout scales them to
// the real screen. Both spaces have the origin at the bottom-left corner and y up.
//
// Placement, per axis: the anchors mark a span of the parent (0 = its left/bottom edge,
// 1 = its right/top edge); the rect is that span's length plus `size` long, and its pivot
// point (0..1 across the rect itself) sits at the pivot's place in the span, moved by
// `anchoredPosition`. With both anchors equal, `size` is simply the rect's size.
#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace mm {

template <class T>
class TypeBuilder;

struct ScreenRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  // Edges included.
  bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class UIRect : public Component {
 public:
  glm::vec2 size{100.0f, 100.0f};  // UI units, added to the anchors' span
  glm::vec2 anchor_min{0.5f, 0.5f};
  glm::vec2 anchor_max{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchored_position{0.0f};  // UI units, pivot from its anchor point

  void set_size(glm::vec2 s) { size = s; }
  // The nearest ancestor's rect, or null when this one is laid out on the screen.
  UIRect* parent_rect() const;

  static void describe(TypeBuilder<UIRect>& t);
};

struct UILayoutDef {
  glm::vec2 reference{1280.0f, 720.0f};  // UI units of the reference screen
  // 0 scales with the screen's width, 1 with its height, between: the geometric blend.
  float match = 0.5f;
};

// Gives every rect its place in screen pixels for the current screen size.
//
// The scale follows the screen's size against the reference (UILayoutDef::match). Where the
// screen's density is known, a UI unit is also never smaller than kMinMillimetresPerUnit, so
// a 90-unit control is at least 9 mm under a finger on any phone; on a dense small screen
// that takes precedence over fitting the reference layout.
class UILayout {
 public:
  static constexpr float kMinMillimetresPerUnit = 0.1f;

  explicit UILayout(UILayoutDef def = {});

  // Pixels; the window backend calls it when the window is resized. Default 1280 x 720.
  void set_screen_size(glm::vec2 pixels);
  glm::vec2 screen_size() const { return screen_; }
  // Pixels per inch of the screen; 0 (the default) when unknown.
  void set_dpi(float dpi);
  float dpi() const { return dpi_; }
  // Pixels as millimetres on this screen; 0 when the density is unknown.
  float millimetres(float pixels) const { return dpi_ > 0.0f ? pixels / dpi_ * 25.4f : 0.0f; }
  float scale() const { return scale_; }  // pixels per UI unit

  ScreenRect screen_rect(const UIRect& rect) const;  // pixels
  ScreenRect unit_rect(const UIRect& rect) const;    // UI units
  // The rect in UI units inside a parent rect given in UI units (for walks that carry the
  // parent down instead of looking it up again for every rect).
  static ScreenRect place(const UIRect& rect, const ScreenRect& parent);
  ScreenRect screen_units() const { return ScreenRect{{0.0f, 0.0f}, screen_ / scale_}; }

 private:
  UILayoutDef def_;
  void update_scale();

  glm::vec2 screen_{1280.0f, 720.0f};
  float dpi_ = 0.0f;
  float scale_ = 1.0f;
};

}  // namespace mm
