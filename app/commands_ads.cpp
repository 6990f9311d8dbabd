/*
 * Lets a scenario check what the ad service was asked for and what it shows, and close what it
 * shows. The expectations compare the service's requests or its overlay with the words on the
 * line. Closing goes two ways: straight through the service, or as a scripted press on the close
 * box that takes the path of a real finger. The helpers fetch the service, or throw when the
 * engine has none, and spell requests for messages.
 */
#include "app/commands_ads.hpp"

#include <fmt/format.h>

#include "app/command_args.hpp"
#include "engine/input/input_system.hpp"
#include "engine/kits/ads/house_ads.hpp"
#include "engine/ui/ui_system.hpp"

namespace mm {

namespace {

HouseAds& house_ads(ScenarioRunner& r) {
  auto* ads = r.engine().system<HouseAds>();
  if (!ads) throw ScenarioError("the engine has no ad service (HouseAds)");
  return *ads;
}

std::string words(const std::vector<AdRequest>& requests) {
  if (requests.empty()) return "no request";
  std::string s;
  for (AdRequest q : requests) {
    if (!s.empty()) s += ' ';
    s += ad_request_word(q);
  }
  return s;
}

}  // namespace

void add_ads_commands(ScenarioRunner& runner) {
  runner.add_command("expect ads", [](ScenarioRunner& r, const ScenarioRunner::Args& a) {
    std::vector<AdRequest> want;
    for (const Token& t : a) {
      auto q = ad_request_from_word(t.text);
      if (!q || t.quoted)
        throw ScenarioError("unknown ad request '" + t.text + "' (expected " + ad_request_words() + ")");
      want.push_back(*q);
    }
    // The words are all parsed before the requests are taken, so a misspelt one throws with the
    // service untouched.
    std::vector<AdRequest> got = house_ads(r).take_requests();
    // Vector equality makes order, repeats and count matter; a line with no words expects that
    // there were no requests.
    r.expect(got == want, "ad requests: " + words(want), words(got));
  });
  runner.add_command("expect advert", [](ScenarioRunner& r, const ScenarioRunner::Args& a) {
    const char* usage = "usage: expect advert none|video|interstitial [\"TEXT\"]";
    // The kind has to be bare and the text quoted. This string is thrown as it stands, so it
    // carries its own "usage: " prefix.
    if (a.empty() || a.size() > 2 || a[0].quoted || (a.size() == 2 && !a[1].quoted)) throw ScenarioError(usage);
    const std::string& kind = a[0].text;
    if (kind != "none" && kind != "video" && kind != "interstitial") throw ScenarioError(usage);
    HouseAds& ads = house_ads(r);
    std::string shown = to_string(ads.overlay());
    if (a.size() == 1) {
      r.expect(shown == kind, "advert " + kind, shown);
      return;
    }
    auto* ui = r.engine().system<UISystem>();
    glm::vec2 screen = ui ? ui->layout().screen_size() : glm::vec2(1280.0f, 720.0f);
    std::string texts;
    bool drawn = false;
    for (const OverlayPiece& p : ads.pieces(screen)) {
      if (p.text.empty()) continue;
      // One piece has to equal the text in full; a part of it is no match. The loop goes on after
      // a match so that a failure can list every text found.
      drawn = drawn || p.text == a[1].text;
      texts += fmt::format("{}\"{}\"", texts.empty() ? "" : ", ", p.text);
    }
    r.expect(shown == kind && drawn, fmt::format("advert {} showing \"{}\"", kind, a[1].text),
             shown == "none" ? "no advert" : shown + " showing " + texts);
  });
  runner.add_command("ads", [](ScenarioRunner& r, const ScenarioRunner::Args& a) {
    const char* usage = "ads dismiss|tap-close";
    arg::need(a, 1, usage);
    const bool dismiss = arg::word(a[0], {"dismiss", "tap-close"}, usage) == 0;
    HouseAds& ads = house_ads(r);
    if (dismiss) {
      ads.dismiss();
      return;
    }
    auto* ui = r.engine().system<UISystem>();
    auto* input = r.engine().system<InputSystem>();
    if (!ui || !input) throw ScenarioError("ads tap-close needs the input and UI systems");
    glm::vec2 at = HouseAds::close_box(ui->layout().screen_size()).center();
    // Press and release are queued at the same point, in that order, and take effect at the input
    // step of the next frame, so a frame has to run before the result can be checked.
    input->script().pointer_down(at);
    input->script().pointer_up(at);
  });
}

}  // namespace mm
