#pragma once
// House adverts: the ad service the game ships with. It never touches the network. Banners
// are placeholders in the top corners, shown and hidden by request; a video or interstitial
// is a full-screen advert for the game itself that stays until the player closes it. Banners
// and the full-screen advert outlive scene loads, as a platform's adverts do. Every request is
// recorded for tests and the scenario runner ("expect ads").
//
// The full-screen advert, while it shows:
//   - takes all input: no touch reaches the UI beneath it (UIOverlay), and in the input step
//     it takes every key press of the frame, so no key shortcut or game key acts under it,
//     not even the press that closes it (Esc closing it does not also resume the game);
//   - counts kCloseDelay seconds of real time down ("Close in 3", "Close in 2", ...; the
//     frame time, not game time: the game is usually paused beneath it); until then it
//     cannot be closed by the player, as a video advert cannot be skipped at once;
//   - then shows its close button (close_box(), top-right), and a tap on it or the "Back"
//     key (Esc, the gamepad's back button) closes it.
//   dismiss() closes it at any time (the service itself, the runner's "ads dismiss").
// Placement and texts are decided here, headless; the window draws pieces().
//
//   HouseAds* ads = engine.system<HouseAds>();
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.hpp"
#include "engine/kits/ads/ad_service.hpp"
#include "engine/ui/ui_overlay.hpp"
#include "engine/ui/ui_rect.hpp"

namespace mm {

enum class AdBanner { TopLeft, TopRight, LargeTopRight };
enum class AdOverlay { None, Interstitial, Video };
const char* to_string(AdOverlay overlay);  // "none", "interstitial", "video"

class HouseAds : public EngineSystem, public AdService, public UIOverlay {
 public:
  static constexpr double kCloseDelay = 3.0;  // seconds of real time before it can be closed

  void request(AdRequest request) override;

  bool banner_visible(AdBanner banner) const { return banners_[static_cast<int>(banner)]; }
  AdOverlay overlay() const { return overlay_; }
  // Closes the video or interstitial, countdown or not; nothing when none shows.
  void dismiss() { overlay_ = AdOverlay::None; }

  // Real time passing for the countdown (the input step passes the frame time).
  void advance(double seconds);
  double seconds_to_close() const { return overlay_ == AdOverlay::None ? 0.0 : close_in_; }
  // The player may close it: it shows and its countdown is over.
  bool closable() const;
  // The player's back action (Esc, the gamepad's back): closes it once closable.
  void back_pressed();

  // Every request since the last take_requests(), in order (declined ones too).
  const std::vector<AdRequest>& requests() const { return requests_; }
  std::vector<AdRequest> take_requests();

  // Input step: the countdown, the "Back" key, and taking the frame's key presses.
  void input(Engine& engine) override;

  bool covers_ui() const override { return overlay_ != AdOverlay::None; }
  // Once closable, a tap inside close_box() closes it; any other tap does nothing.
  void overlay_tapped(glm::vec2 position, glm::vec2 screen_size) override;
  // The advert's look: a full-screen panel with the game's title and a line promoting it,
  // the countdown text while it runs, then the close button in close_box().
  std::vector<OverlayPiece> pieces(glm::vec2 screen_size) const override;
  // The countdown text ("Close in 3"), empty once closable or when nothing shows.
  std::string countdown_text() const;

  // Placement for drawing and taps. Banners in UI units of a screen `screen_units` large
  // (320 x 50 and, for the large one, 300 x 250, at the top corners); the close box in pixels,
  // a square of a tenth of the screen's smaller side in the top-right corner.
  static ScreenRect banner_rect(AdBanner banner, glm::vec2 screen_units);
  static ScreenRect close_box(glm::vec2 screen_size);

 private:
  void show(AdOverlay overlay);

  bool banners_[3] = {false, false, false};
  AdOverlay overlay_ = AdOverlay::None;
  double close_in_ = 0.0;  // seconds of real time left on the countdown
  std::vector<AdRequest> requests_;
};

}  // namespace mm
