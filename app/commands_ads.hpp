#pragma once
// Runner commands for the ad service (HouseAds):
//   expect ads REQUEST...   exactly the ad requests since the last `expect ads`, in order;
//                           none after it means no request
//   expect advert none|video|interstitial ["TEXT"]
//                           the full-screen advert that shows, and a text it draws now
//                           ("Close in 3", "X" for its close button, "Metromorph")
//   ads dismiss             the service closes the video or interstitial advert at once
//   ads tap-close           a tap (pointer down and up, next frame) at the centre of the
//                           advert's close box, where its close button shows once closable
namespace mm {

class ScenarioRunner;

void add_ads_commands(ScenarioRunner& runner);

}  // namespace mm
