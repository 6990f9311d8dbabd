#pragma once
// House adverts: the ad service the game ships with. It never touches the network. Banners
// are placeholders in the top corners, shown and hidden by request; a video or interstitial
// is a full-screen overlay that stays until the player dismisses it (a tap on its close box,
// or dismiss()), and while it shows no UI beneath it can be pressed or clicked. Banners and
// overlay outlive scene loads, as a platform's adverts do. Every request is recorded for
// tests and the scenario runner ("expect ads").
//
//   HouseAds* ads = engine.system<HouseAds>();
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.hpp"
#include "engine/kits/ads/ad_service.hpp"
#include "engine/ui/ui_overlay.hpp"
#include "engine/ui/ui_rect.hpp"

namespace mm {

enum class AdBanner { TopLeft, TopRight, LargeTopRight };
enum class AdOverlay { None, Interstitial, Video };

class HouseAds : public EngineSystem, public AdService, public UIOverlay {
 public:
  void request(AdRequest request) override;

  bool banner_visible(AdBanner banner) const { return banners_[static_cast<int>(banner)]; }
  AdOverlay overlay() const { return overlay_; }
  // Closes the video or interstitial; nothing when none shows.
  void dismiss() { overlay_ = AdOverlay::None; }

  // Every request since the last take_requests(), in order (declined ones too).
  const std::vector<AdRequest>& requests() const { return requests_; }
  std::vector<AdRequest> take_requests();

  bool covers_ui() const override { return overlay_ != AdOverlay::None; }
  // A tap inside close_box() dismisses the overlay; anywhere else it does nothing.
  void overlay_tapped(glm::vec2 position, glm::vec2 screen_size) override;

  // Placement for drawing and taps. Banners in UI units of a screen `screen_units` large
  // (320 x 50 and, for the large one, 300 x 250, at the top corners); the close box in pixels,
  // a square of a tenth of the screen's smaller side in the top-right corner.
  static ScreenRect banner_rect(AdBanner banner, glm::vec2 screen_units);
  static ScreenRect close_box(glm::vec2 screen_size);

 private:
  bool banners_[3] = {false, false, false};
  AdOverlay overlay_ = AdOverlay::None;
  std::vector<AdRequest> requests_;
};

}  // namespace mm
