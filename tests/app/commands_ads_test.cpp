/*
 * Runs short scenarios against the advert commands and checks the exit status, the printed
 * failures and the summary. A button click or a direct call makes ad requests, HouseAds shows the
 * video, and the expect lines read back both the recorded requests and what is on the screen.
 * Checking the requests also empties the record, so the order of lines in each scenario matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/commands_ads.hpp"
#include "app/commands_input.hpp"
#include "app/scenario.hpp"
#include "engine/input/input_system.hpp"
#include "engine/kits/ads/house_ads.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/ui_system.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

class Pause : public Behaviour {
 public:
  int presses = 0;
  // Makes three requests in a fixed order, which the tests expect back unchanged. The video comes
  // last and is the one that covers the screen and blocks later clicks.
  void PasueBtn() {
    ++presses;
    request_ad(engine(), AdRequest::ShowBannerTopLeft);
    request_ad(engine(), AdRequest::ShowBannerTopRight);
    request_ad(engine(), AdRequest::ShowVideo);
  }
  // Makes the counter and the handler reachable by name from scenario lines and from the button's
  // onClick entry.
  static void describe(TypeBuilder<Pause>& t) { t.field("presses", &Pause::presses).op("PasueBtn", &Pause::PasueBtn); }
};

class AdsCommands : public EngineTest {
 protected:
  // The types must be registered before load, because the scene text refers to them by name. Pause
  // is registered as "AdsPause", and that is the name scenarios use.
  AdsCommands() : store(Store::in_memory()), runner(engine, *store, out) {
    register_ui_types();
    register_ads_types();
    register_type<Pause, Behaviour>("AdsPause");
    engine.add_system(std::make_unique<InputSystem>());
    engine.add_system(std::make_unique<UISystem>());
    engine.add_system(std::make_unique<HouseAds>());
    add_input_commands(runner);
    add_ads_commands(runner);
    load(R"({"objects": [
      {"name": "Game", "components": [{"type": "AdsPause"}, {"type": "AdRequests"}]},
      {"name": "PauseButton", "components": [{"type": "Button", "onClick": [{"target": "Game", "call": "AdsPause.PasueBtn"}]}]}]})");
  }
  // Goes through a real file, so messages carry line numbers such as ":3:". The process id in the
  // name keeps test processes running side by side apart. The unnamed stream is closed at the end
  // of its statement, so the text is on disk before run_file reads it.
  int run(const std::string& text) {
    auto path = std::filesystem::temp_directory_path() / ("ads-" + std::to_string(::getpid()) + ".scn");
    std::ofstream(path) << text;
    int status = runner.run_file(path);
    std::filesystem::remove(path);
    return status;
  }
  // Takes the last summary printed. Without one, rfind gives npos and substr throws
  // std::out_of_range, which fails the test.
  std::string summary() {
    std::string s = out.str();
    return s.substr(s.rfind("scenarios:"));
  }
  std::unique_ptr<Store> store;
  std::ostringstream out;
  ScenarioRunner runner;
};

TEST_F(AdsCommands, ExpectAdsSeesExactlyTheRequestsSinceTheLastOneInOrder) {
  // A bare "expect ads" means no request since the last check. The frames before the final check
  // show that the record is not emptied by time passing.
  int status = run(R"(expect ads
call Game AdRequests.HideBannerTopLeft
call Game AdRequests.ShowBannerLargeTopRight
expect ads hide-banner-top-left show-banner-large-top-right
expect ads
call Game AdRequests.ShowInterstitial
frames 3
expect ads show-interstitial
)");
  EXPECT_EQ(status, 0) << out.str();
  EXPECT_EQ(summary(), "scenarios: 4 passed, 0 failed\n");
}

TEST_F(AdsCommands, AMismatchFailsWithBothListsAndStillClearsTheRecord) {
  int status = run(R"(call Game AdRequests.ShowVideo
call Game AdRequests.HideBannerTopRight
expect ads hide-banner-top-right show-video
expect ads
expect ads show-video
)");
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.str().find(
                ":3: expected ad requests: hide-banner-top-right show-video, found show-video hide-banner-top-right"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find(":5: expected ad requests: show-video, found no request"), std::string::npos) << out.str();
  EXPECT_EQ(summary(), "scenarios: 1 passed, 2 failed\n");
}

TEST_F(AdsCommands, AVideoBlocksTheRunnersClicksUntilDismissed) {
  // The second click falls while the video is up, so presses stays at 1 and no new request
  // appears. After the dismissal the third click raises it to 2.
  int status = run(R"(click PauseButton
expect ads show-banner-top-left show-banner-top-right show-video
click PauseButton
expect field Game AdsPause.presses 1
expect ads
ads dismiss
click PauseButton
expect field Game AdsPause.presses 2
)");
  EXPECT_EQ(status, 0) << out.str();
}

TEST_F(AdsCommands, ExpectAdvertSeesWhatTheAdvertShowsAndTapCloseWorksOnceItMay) {
  // The countdown starts at 3. After 2.5 s half a second is left, shown rounded up as 1, and
  // tap-close does nothing. One frame and 0.5 s later the 3 s are over and X appears. The tap then
  // takes effect at the next frame, so the check right after it still sees the video.
  int status = run(R"(expect advert none
click PauseButton
expect advert video
expect advert video "Metromorph"
expect advert video "Close in 3"
seconds 2.5
expect advert video "Close in 1"
ads tap-close
frames 1
expect advert video
seconds 0.5
expect advert video "X"
ads tap-close
expect advert video
frames 1
expect advert none
)");
  EXPECT_EQ(status, 0) << out.str();
  EXPECT_EQ(summary(), "scenarios: 9 passed, 0 failed\n");
}

TEST_F(AdsCommands, AnAdvertExpectationThatFailsSaysWhatIsShown) {
  int status = run(R"(expect advert video
click PauseButton
expect advert video "X"
expect advert interstitial
)");
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.str().find(":1: expected advert video, found none"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find(":3: expected advert video showing \"X\", found video showing \"Metromorph\""),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("\"Close in 3\""), std::string::npos) << out.str();
  EXPECT_NE(out.str().find(":4: expected advert interstitial, found video"), std::string::npos) << out.str();
}

TEST_F(AdsCommands, AnUnknownRequestWordStopsTheScenario) {
  // An unknown word is an error in the scenario itself, reported as "error:" instead of as an
  // expected and found pair.
  EXPECT_EQ(run("expect ads show-banner\n"), 1);
  EXPECT_NE(out.str().find(":1: error: unknown ad request 'show-banner'"), std::string::npos) << out.str();
}

TEST_F(AdsCommands, AMalformedAdvertLineStopsTheScenario) {
  for (const char* line : {"expect advert banner", "expect advert video X", "expect advert", "ads close"}) {
    // Empties the output of the previous round, whose messages would otherwise satisfy the
    // searches below.
    out.str("");
    EXPECT_EQ(run(std::string(line) + "\n"), 1) << line;
    EXPECT_NE(out.str().find(":1: error: "), std::string::npos) << line << "\n" << out.str();
    EXPECT_NE(out.str().find("usage: "), std::string::npos) << line << "\n" << out.str();
  }
}

}  // namespace
}  // namespace mm::test
