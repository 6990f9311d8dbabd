#pragma once
// The ad service: the eight requests the game makes, and the interface that serves them.
// Requests are fire-and-forget: nothing comes back to the caller, and a service may decline
// one (a video that is not ready). Game code asks through the engine:
//
//   request_ad(engine(), AdRequest::ShowBannerTopLeft);
//
// The service installed by the program is HouseAds (house_ads.hpp): placeholder adverts
// drawn by the game itself, with no network access.
#include <optional>
#include <string>
#include <string_view>

namespace mm {

class Engine;

enum class AdRequest {
  ShowBannerTopLeft,
  ShowBannerTopRight,
  HideBannerTopLeft,
  HideBannerTopRight,
  ShowBannerLargeTopRight,
  HideBannerLargeTopRight,
  ShowVideo,
  ShowInterstitial,
};
inline constexpr int kAdRequestCount = 8;

// The runner's words: "show-banner-top-left", ..., "show-video", "show-interstitial".
const char* ad_request_word(AdRequest request);
std::optional<AdRequest> ad_request_from_word(std::string_view word);
// "one of show-banner-top-left, ...": the words, for messages.
std::string ad_request_words();

class AdService {
 public:
  virtual ~AdService() = default;
  virtual void request(AdRequest request) = 0;
};

// The first engine system that is an AdService, or null.
AdService* ad_service(const Engine& engine);
// Hands the request to the engine's ad service; with none installed it is dropped with a
// warning in the log.
void request_ad(Engine& engine, AdRequest request);

// Registers AdRequests (ad_requests.hpp). Safe to call twice.
void register_ads_types();

}  // namespace mm
