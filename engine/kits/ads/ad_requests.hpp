#pragma once
// A behaviour that makes the ad requests as operations, so buttons, delayed calls and game
// code can reach the ad service by name ({"call": "AdRequests.ShowInterstitial"}).
#include "engine/core/behaviour.hpp"
#include "engine/kits/ads/ad_service.hpp"

namespace mm {

template <class T>
class TypeBuilder;

class AdRequests : public Behaviour {
 public:
  void ShowBannerTopLeft() { send(AdRequest::ShowBannerTopLeft); }
  void ShowBannerTopRight() { send(AdRequest::ShowBannerTopRight); }
  void HideBannerTopLeft() { send(AdRequest::HideBannerTopLeft); }
  void HideBannerTopRight() { send(AdRequest::HideBannerTopRight); }
  void ShowBannerLargeTopRight() { send(AdRequest::ShowBannerLargeTopRight); }
  void HideBannerLargeTopRight() { send(AdRequest::HideBannerLargeTopRight); }
  void ShowVideo() { send(AdRequest::ShowVideo); }
  void ShowInterstitial() { send(AdRequest::ShowInterstitial); }

  static void describe(TypeBuilder<AdRequests>& t);

 private:
  void send(AdRequest request);
};

}  // namespace mm
