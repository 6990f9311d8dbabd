#pragma once
// Runner commands for the ad service (HouseAds): `expect ads`, `ads dismiss` (listed with
// every other command in app/scenario.hpp).
namespace mm {

class ScenarioRunner;

void add_ads_commands(ScenarioRunner& runner);

}  // namespace mm
