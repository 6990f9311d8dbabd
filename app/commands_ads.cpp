#include "app/commands_ads.hpp"

#include "app/command_args.hpp"
#include "engine/kits/ads/house_ads.hpp"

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
      if (!q || t.quoted) throw ScenarioError("unknown ad request '" + t.text + "' (expected " + ad_request_words() + ")");
      want.push_back(*q);
    }
    std::vector<AdRequest> got = house_ads(r).take_requests();
    r.expect(got == want, "ad requests: " + words(want), words(got));
  });
  runner.add_command("ads", [](ScenarioRunner& r, const ScenarioRunner::Args& a) {
    const char* usage = "ads dismiss";
    arg::need(a, 1, usage);
    arg::word(a[0], {"dismiss"}, usage);
    house_ads(r).dismiss();
  });
}

}  // namespace mm
