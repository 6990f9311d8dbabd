#include "engine/platform/ui_shapes.hpp"

#include <algorithm>
#include <cmath>

namespace mm::ui_draw {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kButtonLip = 6.0f;         // UI units: the darker edge along a button's bottom
constexpr float kButtonRim = 2.0f;         // UI units: the dark outline of a button
constexpr float kLipShade = 0.62f;         // colour factor of the lip
constexpr float kRimShade = 0.4f;          // colour factor of the outline
constexpr float kGloss = 0.3f;             // white over the band along the top of the face
constexpr float kShadowFrom = 40.0f;       // UI units: labels this large (titles) get a drop shadow
constexpr float kTextShadow = 2.0f;        // UI units down and right, for a 40-unit label
constexpr float kTextShadowAlpha = 0.55f;  // of the label's own alpha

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

void button(ImDrawList& list, ImVec2 min, ImVec2 max, glm::vec4 tint, float rounding, bool held, float unit) {
  if (tint.a <= 0.0f) return;
  const float h = max.y - min.y;
  const float lip = std::clamp(kButtonLip * unit, 1.0f, h * 0.25f);
  const glm::vec3 c(tint);
  auto shade = [&](float k, float a) { return colour({c * k, tint.a * a}); };
  if (!held)
    list.AddRectFilled({min.x, min.y + lip}, {max.x, max.y + lip}, colour({0, 0, 0, 0.35f * tint.a}), rounding);
  list.AddRectFilled(min, max, shade(kLipShade, 1.0f), rounding);
  // The face: raised above the lip, or sunk onto it while held.
  ImVec2 face_min{min.x, min.y + (held ? lip * 0.7f : 0.0f)}, face_max{max.x, max.y - (held ? lip * 0.3f : lip)};
  list.AddRectFilled(face_min, face_max, colour(tint), rounding);
  // A thin light band along the top edge catches the light; the face keeps its own colour.
  // It stops short of the rounded corners, which a band this thin could not follow.
  float inset = std::min(rounding, (face_max.x - face_min.x) * 0.25f);
  float band_top = face_min.y + std::max(1.0f, lip * 0.25f);
  list.AddRectFilled({face_min.x + inset, band_top}, {face_max.x - inset, band_top + std::max(1.0f, lip * 0.5f)},
                     colour({1, 1, 1, kGloss * tint.a}));
  list.AddRect(min, max, shade(kRimShade, 1.0f), rounding, 0, std::max(1.0f, kButtonRim * unit));
}

void text(ImDrawList& list, ImVec2 min, ImVec2 max, const Text& t, ImFont* font, float size, float unit) {
  if (t.text.empty() || size <= 0.0f || !font) return;
  ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, t.text.c_str());
  int a = static_cast<int>(t.alignment);
  // Column 0..2 (left, centre, right) and row 0..2 (top, middle, bottom) of the alignment.
  ImVec2 where{(a % 3) * 0.5f, (a / 3) * 0.5f};
  ImVec2 room{max.x - min.x - extent.x, max.y - min.y - extent.y};
  ImVec2 at{std::round(min.x + room.x * where.x), std::round(min.y + room.y * where.y)};
  const char* s = t.text.c_str();
  const float alpha = std::clamp(t.color.a, 0.0f, 1.0f);
  if (t.outline > 0.0f) {
    // Eight copies round the letters make the rim.
    float r = std::max(1.0f, t.outline * unit);
    ImU32 rim = colour({0.02f, 0.03f, 0.08f, 0.9f * alpha});
    for (int i = 0; i < 8; ++i) {
      float angle = kPi * 0.25f * static_cast<float>(i);
      list.AddText(font, size, {at.x + r * std::cos(angle), at.y + r * std::sin(angle)}, rim, s);
    }
  }
  if (size >= kShadowFrom * unit) {
    float drop = std::max(1.0f, std::round(kTextShadow * unit * std::sqrt(size / (kShadowFrom * unit))));
    list.AddText(font, size, {at.x + drop, at.y + drop}, colour({0, 0, 0, kTextShadowAlpha * alpha}), s);
  }
  list.AddText(font, size, at, colour(t.color), s);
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
