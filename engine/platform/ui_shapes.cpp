#include "engine/platform/ui_shapes.hpp"

#include <algorithm>
#include <cmath>

namespace mm::ui_draw {

namespace {
constexpr float kPi = 3.14159265358979f;

ImVec2 lerp(ImVec2 a, ImVec2 b, ImVec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

void radial(ImDrawList& list, ImVec2 min, ImVec2 max, float fill, ImU32 c) {
  ImVec2 centre{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
  float radius = std::hypot(max.x - min.x, max.y - min.y);  // reaches every corner
  list.PushClipRect(min, max, true);
  // Clockwise from the top (y grows downwards), in convex slices of at most a quarter turn.
  float start = -kPi * 0.5f, end = start + 2.0f * kPi * fill;
  for (float a = start; a < end - 1e-5f; a += kPi * 0.5f) {
    float b = std::min(a + kPi * 0.5f, end);
    list.PathLineTo(centre);
    list.PathArcTo(centre, radius, a, b, 8);
    list.PathFillConvex(c);
  }
  list.PopClipRect();
}
}  // namespace

ImU32 colour(const glm::vec4& v) {
  auto c = glm::clamp(v, 0.0f, 1.0f);
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

void image(ImDrawList& list, ImVec2 min, ImVec2 max, const Image& img, float rounding, glm::vec4 tint,
           ImTextureID texture) {
  float fill = img.fill();
  if (fill <= 0.0f || tint.a <= 0.0f) return;
  ImU32 c = colour(tint);
  if (texture && (fill >= 1.0f || img.fill_method != FillMethod::Radial)) {
    // GL rows run bottom to top, so v flips; a cut shows the matching part of the texture.
    ImVec2 to = max;
    ImVec2 uv_min{0.0f, 1.0f}, uv_max{1.0f, 0.0f};
    if (fill < 1.0f && img.fill_method == FillMethod::Horizontal) {
      to.x = min.x + (max.x - min.x) * fill;
      uv_max.x = fill;
    } else if (fill < 1.0f) {
      min.y = max.y - (max.y - min.y) * fill;
      uv_min.y = fill;
    }
    list.AddImageRounded(texture, min, to, uv_min, uv_max, c, rounding);
    return;
  }
  if (fill >= 1.0f) {
    list.AddRectFilled(min, max, c, rounding);
    return;
  }
  switch (img.fill_method) {
    case FillMethod::Horizontal: list.AddRectFilled(min, {min.x + (max.x - min.x) * fill, max.y}, c, rounding); break;
    case FillMethod::Vertical: list.AddRectFilled({min.x, max.y - (max.y - min.y) * fill}, max, c, rounding); break;
    case FillMethod::Radial: radial(list, min, max, fill, c); break;
  }
}

void text(ImDrawList& list, ImVec2 min, ImVec2 max, const Text& t, ImFont* font, float size) {
  if (t.text.empty() || size <= 0.0f || !font) return;
  ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, t.text.c_str());
  int a = static_cast<int>(t.alignment);
  // Column 0..2 (left, centre, right) and row 0..2 (top, middle, bottom) of the alignment.
  ImVec2 where{(a % 3) * 0.5f, (a / 3) * 0.5f};
  ImVec2 room{max.x - min.x - extent.x, max.y - min.y - extent.y};
  ImVec2 at{min.x + room.x * where.x, min.y + room.y * where.y};
  list.AddText(font, size, at, colour(t.color), t.text.c_str());
}

void slider(ImDrawList& list, ImVec2 min, ImVec2 max, float fraction, bool interactable, glm::vec4 fill, bool handle) {
  float h = max.y - min.y, mid = (min.y + max.y) * 0.5f;
  // With a knob the track is a thin line through it; without one the bar fills the rect.
  float track = handle ? std::max(h * 0.25f, 2.0f) : h;
  float x = min.x + (max.x - min.x) * std::clamp(fraction, 0.0f, 1.0f);
  float alpha = interactable ? 1.0f : 0.5f;
  float rounding = handle ? track : std::min(track * 0.3f, 3.0f);
  list.AddRectFilled({min.x, mid - track * 0.5f}, {max.x, mid + track * 0.5f}, colour({0.25f, 0.25f, 0.3f, alpha}),
                     rounding);
  if (x > min.x)
    list.AddRectFilled({min.x, mid - track * 0.5f}, {x, mid + track * 0.5f},
                       colour({fill.r, fill.g, fill.b, fill.a * alpha}), rounding);
  if (handle) list.AddCircleFilled({x, mid}, h * 0.45f, colour({0.95f, 0.95f, 0.95f, alpha}), 24);
}

void joystick(ImDrawList& list, ImVec2 min, ImVec2 max, glm::vec2 value) {
  ImVec2 centre = lerp(min, max, {0.5f, 0.5f});
  float r = std::min(max.x - min.x, max.y - min.y) * 0.5f;
  list.AddCircleFilled(centre, r, colour({0.1f, 0.1f, 0.1f, 0.25f}), 32);
  list.AddCircle(centre, r, colour({1.0f, 1.0f, 1.0f, 0.5f}), 32, 3.0f);
  ImVec2 knob{centre.x + value.x * r * 0.6f, centre.y - value.y * r * 0.6f};
  list.AddCircleFilled(knob, r * 0.4f, colour({1.0f, 1.0f, 1.0f, 0.6f}), 32);
}

}  // namespace mm::ui_draw
