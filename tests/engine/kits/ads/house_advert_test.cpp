// The full-screen house advert: its countdown, its close button, the back key, what it
// shows, and that nothing beneath it receives input while it shows.
#include <functional>

#include "engine/input/input_system.hpp"
#include "engine/kits/ads/house_ads.hpp"
#include "engine/ui/key_shortcut.hpp"
#include "engine/ui/ui_system.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

// The taps in the running engine are worked out from this size too, so it has to agree with the
// engine's own screen.
constexpr glm::vec2 kScreen{1280.0f, 720.0f};

// Collects the texts of the overlay in the order of its pieces. A piece without text is a plain
// box and is skipped.
std::vector<std::string> texts(const HouseAds& ads, glm::vec2 screen = kScreen) {
  std::vector<std::string> t;
  for (const auto& p : ads.pieces(screen))
    if (!p.text.empty()) t.push_back(p.text);
  return t;
}
// Compares whole texts, so looking for "X" finds the close button's label and not a longer text
// that contains the letter.
bool shows(const HouseAds& ads, const std::string& text) {
  auto t = texts(ads);
  return std::find(t.begin(), t.end(), text) != t.end();
}
// Edges may coincide: a rectangle counts as inside itself.
bool inside(const ScreenRect& inner, const ScreenRect& outer) {
  return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.max.x <= outer.max.x &&
         inner.max.y <= outer.max.y;
}

TEST(HouseAdvertCountdown, CountsThreeSecondsDownBeforeEitherAdvertCanBeClosed) {
  // The advance is added to the time already passed; text and closable are what holds after it.
  struct Step {
    double advance;
    const char* text;
    bool closable;
  };
  // The totals are 0, 0.5, 1.1, 2.1, 2.99, 3 and 8 seconds. The text rounds the time left up: at
  // 1.1 s there are 1.9 s left, shown as 2, and at 2.99 s the last 0.01 s still shows as 1.
  // Reaching 3 s is enough to close, and more time changes nothing.
  const Step steps[] = {{0.0, "Close in 3", false},
                        {0.5, "Close in 3", false},
                        {0.6, "Close in 2", false},
                        {1.0, "Close in 1", false},
                        {0.89, "Close in 1", false},
                        {0.01, "", true},
                        {5.0, "", true}};
  for (AdRequest kind : {AdRequest::ShowVideo, AdRequest::ShowInterstitial}) {
    HouseAds ads;
    ads.advance(10.0);  // time with no advert showing counts toward nothing
    EXPECT_FALSE(ads.closable());
    ads.request(kind);
    double elapsed = 0.0;
    for (const Step& s : steps) {
      ads.advance(s.advance);
      elapsed += s.advance;
      EXPECT_EQ(ads.countdown_text(), s.text) << ad_request_word(kind) << " after " << elapsed << " s";
      EXPECT_EQ(ads.closable(), s.closable) << ad_request_word(kind) << " after " << elapsed << " s";
      // Being closable does not uncover the UI; only closing the advert does, so this holds after
      // the countdown too.
      EXPECT_TRUE(ads.covers_ui());
    }
  }
}

TEST(HouseAdvertCountdown, ADeclinedRequestDoesNotRestartItAndTheNextAdvertStartsAfresh) {
  HouseAds ads;
  ads.request(AdRequest::ShowVideo);
  ads.advance(2.5);
  ads.request(AdRequest::ShowInterstitial);  // declined: the video still shows
  EXPECT_EQ(ads.overlay(), AdOverlay::Video);
  // 3 - 2.5 leaves 0.5 s. Had the declined request restarted the countdown, this would be 3 again.
  EXPECT_NEAR(ads.seconds_to_close(), 0.5, 1e-9);
  ads.advance(0.5);
  ads.back_pressed();
  EXPECT_EQ(ads.overlay(), AdOverlay::None);
  ads.request(AdRequest::ShowInterstitial);
  // The new advert gets the whole delay, with nothing carried over from the first one's run.
  EXPECT_DOUBLE_EQ(ads.seconds_to_close(), HouseAds::kCloseDelay);
  EXPECT_FALSE(ads.closable());
}

TEST(HouseAdvertClosing, TheCloseButtonAndBackCloseItOnlyOnceTheCountdownIsOver) {
  // One way to close the advert. Each is tried at once, just before the countdown ends and when it
  // is over, so that all of them obey the same rule.
  struct Way {
    const char* name;
    std::function<void(HouseAds&)> act;
  };
  const Way ways[] = {
      {"a tap on the close box", [](HouseAds& a) { a.overlay_tapped(HouseAds::close_box(kScreen).center(), kScreen); }},
      {"a tap on the close box's corner",
       [](HouseAds& a) {
         // The close box reaches to (1280, 720), so this is its outermost whole pixel.
         a.overlay_tapped({1279, 719}, kScreen);
       }},
      {"back", [](HouseAds& a) { a.back_pressed(); }},
  };
  for (const Way& w : ways) {
    // Each way gets its own service, since the last step closes the advert.
    HouseAds ads;
    ads.request(AdRequest::ShowVideo);
    w.act(ads);
    EXPECT_EQ(ads.overlay(), AdOverlay::Video) << w.name << " at once";
    ads.advance(2.99);
    w.act(ads);
    EXPECT_EQ(ads.overlay(), AdOverlay::Video) << w.name << " after 2.99 s";
    ads.advance(0.01);
    ads.overlay_tapped({640, 360}, kScreen);   // the middle of the advert closes nothing
    // The box begins at x = 1208. Even when the advert may be closed, a tap has to land inside it.
    ads.overlay_tapped({1200, 684}, kScreen);  // just left of the close box
    EXPECT_EQ(ads.overlay(), AdOverlay::Video) << w.name;
    w.act(ads);
    EXPECT_EQ(ads.overlay(), AdOverlay::None) << w.name << " after 3 s";
  }
}

TEST(HouseAdvertLook, AFullScreenPanelForTheGameThenTheCountdownThenTheCloseButton) {
  HouseAds ads;
  EXPECT_TRUE(ads.pieces(kScreen).empty());
  ads.request(AdRequest::ShowVideo);
  auto pieces = ads.pieces(kScreen);
  // Asserted because the lines below read the first piece.
  ASSERT_FALSE(pieces.empty());
  // First a box over the whole screen, opaque: nothing of the game shows through.
  EXPECT_TRUE(pieces[0].text.empty());
  EXPECT_EQ(pieces[0].rect.min, glm::vec2(0, 0));
  EXPECT_EQ(pieces[0].rect.max, kScreen);
  EXPECT_FLOAT_EQ(pieces[0].colour.a, 1.0f);
  for (const auto& p : pieces) {
    EXPECT_TRUE(inside(p.rect, ScreenRect{{0, 0}, kScreen})) << p.text;
    if (!p.text.empty()) {
      // A text of size zero would be in the list and yet not be seen on the screen.
      EXPECT_GT(p.text_size, 0.0f) << p.text;
    }
  }
  EXPECT_TRUE(shows(ads, "Metromorph"));
  EXPECT_TRUE(shows(ads, "Video advert"));
  EXPECT_TRUE(shows(ads, "Close in 3"));
  // The close button must not appear during the countdown, when a tap on it would do nothing.
  EXPECT_FALSE(shows(ads, "X"));

  ads.advance(3.0);
  // "Close in 1" is the last text the countdown shows, so its absence means that the countdown
  // text has gone.
  EXPECT_FALSE(shows(ads, "Close in 1"));
  EXPECT_TRUE(shows(ads, "Metromorph"));
  // The close button: a box with an X on it, both inside the close box, on any screen.
  for (glm::vec2 screen : {kScreen, glm::vec2(640, 360), glm::vec2(720, 1280)}) {
    ScreenRect close = HouseAds::close_box(screen);
    auto now = ads.pieces(screen);
    auto x = std::find_if(now.begin(), now.end(), [](const OverlayPiece& p) { return p.text == "X"; });
    ASSERT_NE(x, now.end());
    EXPECT_TRUE(inside(x->rect, close)) << screen.x << "x" << screen.y;
    ASSERT_NE(x, now.begin());
    // The button's box comes right before its X in the list. The assertion above keeps this step
    // back from leaving the list.
    auto button = std::prev(x);
    EXPECT_TRUE(button->text.empty());
    EXPECT_TRUE(inside(button->rect, close));
    // The visible button must be more than half as wide as the area that takes the tap; on the
    // 1280 x 720 screen that is over 36 of 72 pixels.
    EXPECT_GT(button->rect.size().x, 0.5f * close.size().x);
  }
  ads.dismiss();
  EXPECT_TRUE(ads.pieces(kScreen).empty());
}

// Counts the key presses game code sees.
class KeyCounter : public Behaviour {
 public:
  int jumps = 0;
  int backs = 0;
  void update() override {
    const TouchControls& c = touch_controls(engine());
    // key_pressed is true only in the frame of the press, so adding it as 0 or 1 counts each press
    // once, however long the key is held.
    jumps += c.key_pressed("Jump");
    backs += c.key_pressed(kBackKey);
  }
  void Hit() { ++hits; }
  int hits = 0;
  // Both buttons in the scene call this operation, so hits counts presses of either one.
  static void describe(TypeBuilder<KeyCounter>& t) { t.op("Hit", &KeyCounter::Hit); }
};

class AdvertInput : public EngineTest {
 protected:
  AdvertInput() {
    // All the types come first, because the scene text below names them and the load has to find
    // them.
    register_ui_types();
    register_ads_types();
    register_type<KeyCounter, Behaviour>("AdvertKeyCounter");
    input = &engine.add_system(std::make_unique<InputSystem>());
    engine.add_system(std::make_unique<UISystem>());
    ads = &engine.add_system(std::make_unique<HouseAds>());
    // "Play" answers the back key; "Corner" lies right under the advert's close box.
    load(R"({"objects": [
      {"name": "Game", "components": [{"type": "AdvertKeyCounter"}]},
      {"name": "Play", "components": [
        {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 100], "size": [200, 100]},
        {"type": "Image"}, {"type": "Button", "onClick": [{"target": "Game", "call": "AdvertKeyCounter.Hit"}]},
        {"type": "KeyShortcut", "key": "Back"}]},
      {"name": "Corner", "components": [
        {"type": "UIRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [200, 200]},
        {"type": "Image"}, {"type": "Button", "onClick": [{"target": "Game", "call": "AdvertKeyCounter.Hit"}]}]}]})");
    frames(1);
  }
  // Runs two frames, one that sees the press and one that sees the release. Without the release, a
  // second call with the same key would find it still held and make no new press.
  void press(const char* key) {
    input->script().key(key, true);
    frames(1);
    input->script().key(key, false);
    frames(1);
  }
  // Press and release reach the controls in the same frame, so one frame completes the tap.
  void tap(glm::vec2 p) {
    input->script().pointer_down(p);
    input->script().pointer_up(p);
    frames(1);
  }
  KeyCounter& game() { return get<KeyCounter>("Game"); }

  InputSystem* input;
  HouseAds* ads;
};

TEST_F(AdvertInput, WithoutAnAdvertTapsAndKeysReachTheGame) {
  press("Jump");
  press("Back");
  tap({150, 150});
  EXPECT_EQ(game().jumps, 1);
  EXPECT_EQ(game().backs, 1);
  EXPECT_EQ(game().hits, 2) << "the back key's shortcut and the tap both press Play";
}

TEST_F(AdvertInput, WhileItShowsNoTapAndNoKeyPressReachesTheGame) {
  ads->request(AdRequest::ShowVideo);
  tap({150, 150});
  press("Jump");
  press("Back");  // before the countdown ends it does not close the advert either
  // Only five frames have run since the request, so the countdown still refuses this tap. The
  // Corner button lies beneath it, so the hit count also shows that a refused tap does not fall
  // through.
  tap(HouseAds::close_box(kScreen).center());
  EXPECT_EQ(ads->overlay(), AdOverlay::Video);
  EXPECT_EQ(game().hits, 0);
  EXPECT_EQ(game().jumps, 0);
  EXPECT_EQ(game().backs, 0);
}

TEST_F(AdvertInput, TheCountdownRunsInRealTimeWhileTheGameIsPaused) {
  // A scale of 0 stops game time. A countdown fed from game time would never end, and the player
  // could not leave the advert.
  engine.set_time_scale(0.0);
  const double game_time = engine.time().time;
  ads->request(AdRequest::ShowInterstitial);
  frames(179);  // 2.983 s of frame time, none of game time
  // Exact equality is meant: game time must not have moved at all.
  EXPECT_EQ(engine.time().time, game_time);
  EXPECT_EQ(ads->countdown_text(), "Close in 1");
  frames(1);
  EXPECT_TRUE(ads->closable());
}

TEST_F(AdvertInput, BackClosesItOnceClosableAndThatPressGoesNoFurther) {
  ads->request(AdRequest::ShowVideo);
  frames(180);
  // This also runs the frame after the one that closes the advert, so a press that leaked through
  // late would be counted as well.
  press("Back");
  EXPECT_EQ(ads->overlay(), AdOverlay::None);
  EXPECT_EQ(game().hits, 0) << "the press that closed the advert also pressed Play";
  // The counter reads the key from the controls, not through a button. The press must therefore be
  // used up in the controls themselves; keeping it from the buttons alone would not do.
  EXPECT_EQ(game().backs, 0);
  // The press was taken once and the key was released since, so this is a new press, and with no
  // advert up it reaches both the shortcut and the counter.
  press("Back");
  EXPECT_EQ(game().hits, 1);
  EXPECT_EQ(game().backs, 1);
}

TEST_F(AdvertInput, ATapOnTheCloseButtonClosesItAndDoesNotPressWhatLiesBeneath) {
  ads->request(AdRequest::ShowVideo);
  frames(180);
  tap(HouseAds::close_box(kScreen).center());
  EXPECT_EQ(ads->overlay(), AdOverlay::None);
  // The advert goes away in the very frame of the tap, yet that tap must not press the Corner
  // button it uncovers.
  EXPECT_EQ(game().hits, 0);
  // The same tap at the same place proves that the Corner button really lies there; otherwise the
  // 0 above would prove nothing.
  tap(HouseAds::close_box(kScreen).center());
  EXPECT_EQ(game().hits, 1) << "with the advert gone the corner button takes the tap";
}

}  // namespace
}  // namespace mm::test
