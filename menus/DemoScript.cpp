/*
 * Passes each button straight to the ad service as one request and keeps no state of its own.
 */
#include "menus/DemoScript.hpp"

#include "engine/data/registry.hpp"
#include "engine/kits/ads/ad_service.hpp"

namespace mm {

void DemoScript::ShowInterstitial() { request_ad(engine(), AdRequest::ShowInterstitial); }
void DemoScript::ShowBanner() { request_ad(engine(), AdRequest::ShowBannerTopLeft); }
void DemoScript::ShowBannerLarge() { request_ad(engine(), AdRequest::ShowBannerLargeTopRight); }
// Names the same slot as ShowBanner; the large pair likewise shares its own, so each hide request
// matches its show request.
void DemoScript::HideBanner() { request_ad(engine(), AdRequest::HideBannerTopLeft); }
void DemoScript::HideBannerLarge() { request_ad(engine(), AdRequest::HideBannerLargeTopRight); }

void DemoScript::describe(TypeBuilder<DemoScript>& t) {
  // Registers the five operations under the names by which they can be called.
  t.op("ShowInterstitial", &DemoScript::ShowInterstitial)
      .op("ShowBanner", &DemoScript::ShowBanner)
      .op("ShowBannerLarge", &DemoScript::ShowBannerLarge)
      .op("HideBanner", &DemoScript::HideBanner)
      .op("HideBannerLarge", &DemoScript::HideBannerLarge);
}

}  // namespace mm
