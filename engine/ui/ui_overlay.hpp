#pragma once
// Something drawn above every panel (a full-screen advert). An engine system that is also a
// UIOverlay takes the pointer first: while it covers the screen, no touch reaches the UI
// beneath it, presses in progress are cancelled and the runner's clicks do nothing.
#include <glm/glm.hpp>

namespace mm {

class UIOverlay {
 public:
  virtual ~UIOverlay() = default;
  virtual bool covers_ui() const = 0;
  // A touch that went down and lifted while the overlay covered the screen; pixels, y up.
  virtual void overlay_tapped(glm::vec2 position, glm::vec2 screen_size) {}
};

}  // namespace mm
