#pragma once
// Something drawn above every panel (a full-screen advert). An engine system that is also a
// UIOverlay takes the pointer first: while it covers the screen, no touch reaches the UI
// beneath it, presses in progress are cancelled, the runner's clicks and the key shortcuts
// do nothing. Whatever covers the screen must also show itself: the window's UI drawer
// draws its pieces() above the scene's UI, so a player never meets an invisible wall.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/ui_rect.hpp"

namespace mm {

// One thing an overlay shows: a filled box, or a line of text centred in its rect.
struct OverlayPiece {
  ScreenRect rect;         // pixels, origin bottom-left, y up
  glm::vec4 colour{1.0f};  // RGBA 0..1: the fill of a box, the ink of a text
  std::string text;        // empty: a box
  float text_size = 0.0f;  // pixels
  float rounding = 0.0f;   // pixels, boxes only
};

class UIOverlay {
 public:
  virtual ~UIOverlay() = default;
  virtual bool covers_ui() const = 0;
  // A touch that went down and lifted while the overlay covered the screen; pixels, y up.
  virtual void overlay_tapped(glm::vec2 position, glm::vec2 screen_size) {}
  // What it shows on a screen of that many pixels, in drawing order (later on top).
  virtual std::vector<OverlayPiece> pieces(glm::vec2 screen_size) const { return {}; }
};

}  // namespace mm
