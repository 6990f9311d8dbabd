#pragma once
// Runner commands for the ad service (HouseAds): `expect ads`, `expect advert`, `ads dismiss`,
// `ads tap-close` (listed with every other command in app/scenario.hpp).
namespace mm {

class ScenarioRunner;

void add_ads_commands(ScenarioRunner& runner);

}  // namespace mm
