#include "engine/ui/ui_rect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.hpp"
#include "engine/data/registry.hpp"

namespace mm {

void UIRect::describe(TypeBuilder<UIRect>& t) {
  // Pixels of the reference screen; negative under stretched anchors (smaller than the span).
  t.field("size", &UIRect::size, Range{-1e5, 1e5})
      .field("anchorMin", &UIRect::anchor_min)
      .field("anchorMax", &UIRect::anchor_max)
      .field("pivot", &UIRect::pivot)
      .field("anchoredPosition", &UIRect::anchored_position);
}

UIRect* UIRect::parent_rect() const {
  for (SceneObject* o = object().parent(); o; o = o->parent())
    if (auto* r = o->get_component<UIRect>()) return r;
  return nullptr;
}

UILayout::UILayout(UILayoutDef def) : def_(def) { set_screen_size(screen_); }

void UILayout::set_screen_size(glm::vec2 pixels) {
  screen_ = glm::max(pixels, glm::vec2(1.0f));
  update_scale();
}

void UILayout::set_dpi(float dpi) {
  dpi_ = std::isfinite(dpi) && dpi > 0.0f ? dpi : 0.0f;
  update_scale();
}

void UILayout::update_scale() {
  glm::vec2 ref = glm::max(def_.reference, glm::vec2(1.0f));
  float match = std::clamp(def_.match, 0.0f, 1.0f);
  // Blending the logarithms keeps a screen twice as wide and half as tall at scale 1.
  float lw = std::log2(screen_.x / ref.x);
  float lh = std::log2(screen_.y / ref.y);
  scale_ = std::exp2(lw + (lh - lw) * match);
  if (dpi_ > 0.0f) scale_ = std::max(scale_, kMinMillimetresPerUnit / 25.4f * dpi_);
}

ScreenRect UILayout::unit_rect(const UIRect& rect) const {
  const UIRect* p = rect.parent_rect();
  return place(rect, p ? unit_rect(*p) : screen_units());
}

ScreenRect UILayout::place(const UIRect& rect, const ScreenRect& parent) {
  glm::vec2 span_min = parent.min + rect.anchor_min * parent.size();
  glm::vec2 span_max = parent.min + rect.anchor_max * parent.size();
  glm::vec2 size = span_max - span_min + rect.size;
  glm::vec2 pivot_at = span_min + (span_max - span_min) * rect.pivot + rect.anchored_position;
  glm::vec2 a = pivot_at - rect.pivot * size;
  glm::vec2 b = a + size;
  // A negative size turns the rect inside out; keep min below max.
  return ScreenRect{glm::min(a, b), glm::max(a, b)};
}

ScreenRect UILayout::screen_rect(const UIRect& rect) const {
  ScreenRect u = unit_rect(rect);
  return ScreenRect{u.min * scale_, u.max * scale_};
}

}  // namespace mm
