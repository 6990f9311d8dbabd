#include "engine/kits/ads/ad_service.hpp"

#include <array>

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/kits/ads/ad_requests.hpp"

namespace mm {

namespace {
constexpr std::array<const char*, kAdRequestCount> kWords = {
    "show-banner-top-left",        "show-banner-top-right",       "hide-banner-top-left",
    "hide-banner-top-right",       "show-banner-large-top-right", "hide-banner-large-top-right",
    "show-video",                  "show-interstitial",
};
}  // namespace

const char* ad_request_word(AdRequest request) {
  auto i = static_cast<std::size_t>(request);
  return i < kWords.size() ? kWords[i] : "?";
}

std::optional<AdRequest> ad_request_from_word(std::string_view word) {
  for (std::size_t i = 0; i < kWords.size(); ++i)
    if (word == kWords[i]) return static_cast<AdRequest>(i);
  return std::nullopt;
}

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
