#include "engine/kits/ads/house_ads.hpp"

#include <algorithm>

namespace mm {

void HouseAds::request(AdRequest request) {
  requests_.push_back(request);
  auto show = [this](AdBanner b, bool on) { banners_[static_cast<int>(b)] = on; };
  switch (request) {
    case AdRequest::ShowBannerTopLeft: show(AdBanner::TopLeft, true); break;
    case AdRequest::ShowBannerTopRight: show(AdBanner::TopRight, true); break;
    case AdRequest::HideBannerTopLeft: show(AdBanner::TopLeft, false); break;
    case AdRequest::HideBannerTopRight: show(AdBanner::TopRight, false); break;
    case AdRequest::ShowBannerLargeTopRight: show(AdBanner::LargeTopRight, true); break;
    case AdRequest::HideBannerLargeTopRight: show(AdBanner::LargeTopRight, false); break;
    // One overlay at a time: a request while one shows is declined.
    case AdRequest::ShowVideo:
      if (overlay_ == AdOverlay::None) overlay_ = AdOverlay::Video;
      break;
    case AdRequest::ShowInterstitial:
      if (overlay_ == AdOverlay::None) overlay_ = AdOverlay::Interstitial;
      break;
  }
}

std::vector<AdRequest> HouseAds::take_requests() {
  std::vector<AdRequest> taken = std::move(requests_);
  requests_.clear();
  return taken;
}

void HouseAds::overlay_tapped(glm::vec2 position, glm::vec2 screen_size) {
  if (close_box(screen_size).contains(position)) dismiss();
}

ScreenRect HouseAds::banner_rect(AdBanner banner, glm::vec2 screen_units) {
  glm::vec2 size = banner == AdBanner::LargeTopRight ? glm::vec2(300.0f, 250.0f) : glm::vec2(320.0f, 50.0f);
  float left = banner == AdBanner::TopLeft ? 0.0f : screen_units.x - size.x;
  return ScreenRect{{left, screen_units.y - size.y}, {left + size.x, screen_units.y}};
}

ScreenRect HouseAds::close_box(glm::vec2 screen_size) {
  float side = 0.1f * std::min(screen_size.x, screen_size.y);
  return ScreenRect{screen_size - glm::vec2(side), screen_size};
}

}  // namespace mm
