#include "engine/kits/ads/ad_service.hpp"

#include <iterator>

#include "engine/core/engine.hpp"
#include "engine/data/enum_codec.hpp"
#include "engine/data/registry.hpp"
#include "engine/kits/ads/ad_requests.hpp"

namespace mm {

namespace {
constexpr EnumName<AdRequest> kWords[] = {
    {AdRequest::ShowBannerTopLeft, "show-banner-top-left"},
    {AdRequest::ShowBannerTopRight, "show-banner-top-right"},
    {AdRequest::HideBannerTopLeft, "hide-banner-top-left"},
    {AdRequest::HideBannerTopRight, "hide-banner-top-right"},
    {AdRequest::ShowBannerLargeTopRight, "show-banner-large-top-right"},
    {AdRequest::HideBannerLargeTopRight, "hide-banner-large-top-right"},
    {AdRequest::ShowVideo, "show-video"},
    {AdRequest::ShowInterstitial, "show-interstitial"},
};
constexpr EnumCodec<AdRequest> kRequests{kWords};
static_assert(std::size(kWords) == kAdRequestCount);
}  // namespace

const char* ad_request_word(AdRequest request) { return kRequests.name(request); }

std::optional<AdRequest> ad_request_from_word(std::string_view word) { return kRequests.find(word); }

std::string ad_request_words() { return kRequests.expected(); }

AdService* ad_service(const Engine& engine) {
  for (const auto& s : engine.systems())
    if (auto* a = dynamic_cast<AdService*>(s.get())) return a;
  return nullptr;
}

void request_ad(Engine& engine, AdRequest request) {
  if (AdService* service = ad_service(engine)) {
    service->request(request);
    return;
  }
  engine.log().warningf("ads: no ad service is installed; {} was dropped", ad_request_word(request));
}

void register_ads_types() {
  register_core_types();
  register_type<AdRequests, Behaviour>("AdRequests");
}

}  // namespace mm
