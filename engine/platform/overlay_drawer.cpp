/*
 * Turns the pieces of every overlay that covers the UI into ImGui draw-list commands. It walks the
 * engine's systems in order, asks each covering overlay for its pieces at the given screen size,
 * and appends them, so later ones land on top.
 */
#include "engine/platform/overlay_drawer.hpp"

#include <cfloat>

#include <imgui.h>

#include "engine/core/engine.hpp"
#include "engine/ui/ui_overlay.hpp"

namespace mm {

namespace {

ImU32 ink(const glm::vec4& v) {
  glm::vec4 c = glm::clamp(v, 0.0f, 1.0f);
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// The y flip swaps the edges: with a height of 1000 and points 0.5, a rect from y 100 to 300
// becomes 350 to 450. A piece with text draws only the text, without a filled background.
void draw_piece(ImDrawList& list, const OverlayPiece& piece, float screen_height, float points) {
  // Pixels (y up from the bottom) to ImGui points (y down from the top).
  ImVec2 min{piece.rect.min.x * points, (screen_height - piece.rect.max.y) * points};
  ImVec2 max{piece.rect.max.x * points, (screen_height - piece.rect.min.y) * points};
  if (piece.text.empty()) {
    list.AddRectFilled(min, max, ink(piece.colour), piece.rounding * points);
    return;
  }
  float size = piece.text_size * points;
  if (size <= 0.0f) return;
  ImFont* font = ImGui::GetFont();
  ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, piece.text.c_str());
  // Centres the measured text on the rect; longer text spills out evenly on both sides, since
  // nothing wraps or clips it here.
  ImVec2 at{(min.x + max.x - extent.x) * 0.5f, (min.y + max.y - extent.y) * 0.5f};
  list.AddText(font, size, at, ink(piece.colour), piece.text.c_str());
}

}  // namespace

int draw_overlays(const Engine& engine, glm::vec2 screen, ImDrawList& list, float points) {
  int drawn = 0;
  for (const auto& s : engine.systems()) {
    const auto* overlay = dynamic_cast<const UIOverlay*>(s.get());
    if (!overlay || !overlay->covers_ui()) continue;
    for (const OverlayPiece& piece : overlay->pieces(screen)) {
      draw_piece(list, piece, screen.y, points);
      ++drawn;
    }
  }
  return drawn;
}

}  // namespace mm
