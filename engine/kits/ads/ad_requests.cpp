#include "engine/kits/ads/ad_requests.hpp"

#include "engine/data/registry.hpp"

namespace mm {

void AdRequests::send(AdRequest request) { request_ad(engine(), request); }

void AdRequests::describe(TypeBuilder<AdRequests>& t) {
  t.op("ShowBannerTopLeft", &AdRequests::ShowBannerTopLeft)
      .op("ShowBannerTopRight", &AdRequests::ShowBannerTopRight)
      .op("HideBannerTopLeft", &AdRequests::HideBannerTopLeft)
      .op("HideBannerTopRight", &AdRequests::HideBannerTopRight)
      .op("ShowBannerLargeTopRight", &AdRequests::ShowBannerLargeTopRight)
      .op("HideBannerLargeTopRight", &AdRequests::HideBannerLargeTopRight)
      .op("ShowVideo", &AdRequests::ShowVideo)
      .op("ShowInterstitial", &AdRequests::ShowInterstitial);
}

}  // namespace mm
