#pragma once
// Runner commands for the ad service (HouseAds):
//   expect ads REQUEST...   exactly the ad requests since the last `expect ads`, in order;
//                           none after it means no request
//   ads dismiss             the player closes the video or interstitial advert
namespace mm {

class ScenarioRunner;

void add_ads_commands(ScenarioRunner& runner);

}  // namespace mm
