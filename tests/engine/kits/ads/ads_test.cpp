/*
 * Checks the ad kit from the words that name its requests up to the service that carries them out.
 * The first tests drive a bare HouseAds directly. The Ads fixture puts it into an engine with
 * input and UI, where a button's click calls an AdRequests operation by name and that operation
 * reaches HouseAds. The service both records each request and acts on it, and while an overlay
 * shows, the buttons beneath it cannot be clicked.
 */
#include "engine/input/input_system.hpp"
#include "engine/kits/ads/ad_requests.hpp"
#include "engine/kits/ads/house_ads.hpp"
#include "engine/ui/ui_system.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

using Requests = std::vector<AdRequest>;

TEST(AdRequestWords, NameEveryRequestOnceAndReadBack) {
  // The cast relies on the enum's values running from 0 to kAdRequestCount - 1 without gaps.
  for (int i = 0; i < kAdRequestCount; ++i) {
    auto r = static_cast<AdRequest>(i);
    // Reading back also proves the words distinct: if two requests shared a word, at least one of
    // them would come back as the other.
    EXPECT_EQ(ad_request_from_word(ad_request_word(r)), r) << ad_request_word(r);
  }
  EXPECT_STREQ(ad_request_word(AdRequest::ShowBannerLargeTopRight), "show-banner-large-top-right");
  // The start of a valid word is not enough, and on the next line the wrong letter case is refused
  // too.
  EXPECT_EQ(ad_request_from_word("show-banner"), std::nullopt);
  EXPECT_EQ(ad_request_from_word("Show-Video"), std::nullopt);
}

TEST(HouseAdsBanners, FollowTheirShowAndHideRequestsEachOnItsOwn) {
  // A request and the banners that should be visible after it, given all the steps before.
  struct Step {
    AdRequest request;
    bool top_left, top_right, large;
  };
  // The rows build on each other. Hiding the top right banner leaves the large one in the same
  // corner alone, and hiding it a second time changes nothing.
  const Step steps[] = {
      {AdRequest::ShowBannerTopLeft, true, false, false},     {AdRequest::ShowBannerTopRight, true, true, false},
      {AdRequest::ShowBannerLargeTopRight, true, true, true}, {AdRequest::HideBannerTopRight, true, false, true},
      {AdRequest::HideBannerTopRight, true, false, true},     {AdRequest::HideBannerLargeTopRight, true, false, false},
      {AdRequest::HideBannerTopLeft, false, false, false},
  };
  HouseAds ads;
  for (const auto& s : steps) {
    ads.request(s.request);
    EXPECT_EQ(ads.banner_visible(AdBanner::TopLeft), s.top_left) << ad_request_word(s.request);
    EXPECT_EQ(ads.banner_visible(AdBanner::TopRight), s.top_right) << ad_request_word(s.request);
    EXPECT_EQ(ads.banner_visible(AdBanner::LargeTopRight), s.large) << ad_request_word(s.request);
  }
  EXPECT_EQ(ads.overlay(), AdOverlay::None);
}

TEST(HouseAdsRecord, KeepsEveryRequestInOrderUntilTakenAndAnOverlayUntilDismissed) {
  HouseAds ads;
  ads.request(AdRequest::ShowVideo);
  ads.request(AdRequest::ShowInterstitial);  // declined: the video still shows
  ads.request(AdRequest::HideBannerTopLeft);
  EXPECT_EQ(ads.overlay(), AdOverlay::Video);
  // The record holds what was asked for, not what was shown, so the declined interstitial is in
  // it. Taking the list empties it but leaves the overlay up.
  EXPECT_EQ(ads.take_requests(),
            (Requests{AdRequest::ShowVideo, AdRequest::ShowInterstitial, AdRequest::HideBannerTopLeft}));
  EXPECT_TRUE(ads.requests().empty());
  EXPECT_TRUE(ads.covers_ui());
  ads.dismiss();
  // The same pair the other way round: whichever overlay comes first wins, so neither kind has
  // priority.
  ads.request(AdRequest::ShowInterstitial);
  ads.request(AdRequest::ShowVideo);
  EXPECT_EQ(ads.overlay(), AdOverlay::Interstitial);
  EXPECT_EQ(ads.take_requests(), (Requests{AdRequest::ShowInterstitial, AdRequest::ShowVideo}));
}

TEST(HouseAdsPlacement, PutsBannersInTheTopCornersAndTheCloseBoxTopRight) {
  // The y axis points up, so the top edge is y = 720. The left banner is 320 x 50, the large one
  // 300 x 250 (1280 - 300 = 980, 720 - 250 = 470), and the close box 72 x 72.
  ScreenRect left = HouseAds::banner_rect(AdBanner::TopLeft, {1280, 720});
  ScreenRect large = HouseAds::banner_rect(AdBanner::LargeTopRight, {1280, 720});
  EXPECT_EQ(left.min, glm::vec2(0, 670));
  EXPECT_EQ(left.max, glm::vec2(320, 720));
  EXPECT_EQ(large.min, glm::vec2(980, 470));
  EXPECT_EQ(large.max, glm::vec2(1280, 720));
  ScreenRect close = HouseAds::close_box({1280, 720});
  EXPECT_EQ(close.min, glm::vec2(1208, 648));
  EXPECT_EQ(close.max, glm::vec2(1280, 720));
}

class Recorder : public Behaviour {
 public:
  int clicks = 0;
  void Hit() { ++clicks; }
  // The scene calls this as "AdsTestRecorder.Hit": the name the type is registered under, then the
  // operation's name.
  static void describe(TypeBuilder<Recorder>& t) { t.op("Hit", &Recorder::Hit); }
};

class Ads : public EngineTest {
 protected:
  Ads() {
    register_ui_types();
    register_ads_types();
    register_type<Recorder, Behaviour>("AdsTestRecorder");
    input = &engine.add_system(std::make_unique<InputSystem>());
    ui = &engine.add_system(std::make_unique<UISystem>());
    ads = &engine.add_system(std::make_unique<HouseAds>());
    load(R"({"objects": [
      {"name": "Menu", "components": [{"type": "AdRequests"}, {"type": "AdsTestRecorder"}]},
      {"name": "Play", "components": [
        {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 100], "size": [200, 100]},
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Menu", "call": "AdsTestRecorder.Hit"}]}]},
      {"name": "Advert", "components": [
        {"type": "Button", "onClick": [{"target": "Menu", "call": "AdRequests.ShowInterstitial"}]}]}]})");
    frames(1);
  }
  // Press and release are queued together, so one frame sees the whole tap. The Play button spans
  // (100, 100) to (300, 200), which is why the tests tap it at (150, 150).
  void tap(glm::vec2 p) {
    input->script().pointer_down(p);
    input->script().pointer_up(p);
    frames(1);
  }
  int clicks() { return get<Recorder>("Menu").clicks; }

  InputSystem* input;
  UISystem* ui;
  HouseAds* ads;
};

TEST_F(Ads, TheAdRequestsOperationsReachTheServiceByName) {
  // The order must match the AdRequest enum, because the loop pairs ops[i] with the request whose
  // value is i.
  const char* ops[] = {"ShowBannerTopLeft",       "ShowBannerTopRight",      "HideBannerTopLeft", "HideBannerTopRight",
                       "ShowBannerLargeTopRight", "HideBannerLargeTopRight", "ShowVideo",         "ShowInterstitial"};
  Requests want;
  for (int i = 0; i < kAdRequestCount; ++i) {
    EXPECT_TRUE(invoke_operation(get<AdRequests>("Menu"), ops[i], {}));
    want.push_back(static_cast<AdRequest>(i));
  }
  EXPECT_EQ(ads->take_requests(), want);
}

TEST_F(Ads, AnInterstitialBlocksClicksBeneathItUntilClosed) {
  Button& play = get<Button>("Play");
  tap({150, 150});
  EXPECT_EQ(clicks(), 1);
  // The Advert button has no UIRect to tap, so it is clicked through the UISystem.
  EXPECT_EQ(ui->click(get<Button>("Advert")), ClickResult::Clicked);
  EXPECT_EQ(ads->overlay(), AdOverlay::Interstitial);
  tap({150, 150});
  // A click made directly through the UISystem is refused like the tap before it, so cover does
  // not depend on where a pointer is.
  EXPECT_EQ(ui->click(play), ClickResult::Covered);
  EXPECT_EQ(clicks(), 1);
  tap({1244, 684});  // the close box, but the countdown still runs
  EXPECT_EQ(ads->overlay(), AdOverlay::Interstitial);
  // The taps above already ran a few frames of the countdown, so after these 180 it is certainly
  // over.
  frames(180);      // 3 s
  tap({640, 360});  // on the advert, away from its close box
  EXPECT_EQ(ads->overlay(), AdOverlay::Interstitial);
  tap({1270, 710});  // the close box
  EXPECT_EQ(ads->overlay(), AdOverlay::None);
  tap({150, 150});
  EXPECT_EQ(clicks(), 2);
  ads->request(AdRequest::ShowVideo);
  ads->dismiss();  // the service closes it at once, countdown or not
  EXPECT_EQ(ui->click(play), ClickResult::Clicked);
  EXPECT_EQ(clicks(), 3);
}

TEST_F(Ads, BannersAndOverlayOutliveASceneLoad) {
  request_ad(engine, AdRequest::ShowBannerTopRight);
  request_ad(engine, AdRequest::ShowVideo);
  // The new scene is empty and has no AdRequests component. What shows is kept by HouseAds, a
  // system of the engine, and so outlives the scene.
  load(R"({"objects": []})");
  EXPECT_TRUE(ads->banner_visible(AdBanner::TopRight));
  EXPECT_EQ(ads->overlay(), AdOverlay::Video);
}

TEST(AdsWithoutAService, DropARequestWithAWarning) {
  Engine engine(EngineConfig{0, false});
  request_ad(engine, AdRequest::ShowVideo);
  EXPECT_EQ(engine.log().count(LogLevel::Warning), 1u);
  // The newest log entry is the last one. It names the request by its word, so the warning tells
  // which ad was lost.
  EXPECT_EQ(std::prev(engine.log().end())->text, "ads: no ad service is installed; show-video was dropped");
}

}  // namespace
}  // namespace mm::test
