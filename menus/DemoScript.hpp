#pragma once
// Five buttons that drive the ad service directly (a test screen for the adverts).
#include "engine/core/behaviour.hpp"

namespace mm {

class DemoScript : public Behaviour {
 public:
  void ShowInterstitial();
  void ShowBanner();       // the top-left banner
  void ShowBannerLarge();  // the large top-right banner
  void HideBanner();
  void HideBannerLarge();

  static void describe(TypeBuilder<DemoScript>& t);
};

}  // namespace mm
