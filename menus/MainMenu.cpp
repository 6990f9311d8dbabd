/*
 * Drives the main menu by switching panels on and off and by passing links, banner requests and
 * quitting to the engine. Links are checked in created(), while start() publishes this object
 * through the shared Instance and asks for the banners. Play and Back undo each other, as do Exit
 * and No.
 */
#include "menus/MainMenu.hpp"

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/kits/ads/ad_service.hpp"

namespace mm {

namespace {
// An empty link is allowed (the button then opens nothing, with a warning); anything else
// must be an address the web-address service accepts.
void check_link(const std::string& field, const std::string& url) {
  if (!url.empty() && !is_web_address(url))
    throw FieldError(field + ": expected an http:// or https:// address without spaces, got '" + url + "'");
}
}  // namespace

void MainMenu::created() {
  // The first bad link throws, so the ones after it are not checked until it is corrected.
  check_link("developerListingUrl", developerListingUrl);
  check_link("gameListingUrl", gameListingUrl);
  check_link("privacyPolicyUrl", privacyPolicyUrl);
}

void MainMenu::start() {
  // Instance holds a single object: a menu that starts later takes the place of an earlier one.
  Instance = this;
  request_ad(engine(), AdRequest::ShowBannerTopLeft);
  request_ad(engine(), AdRequest::ShowBannerTopRight);
}

void MainMenu::Play() {
  // The scene must set both panels, since neither reference is tested here or in Back.
  VehicleSelectionPanel->set_active(true);
  MenuPanel->set_active(false);
}

void MainMenu::Back() {
  MenuPanel->set_active(true);
  VehicleSelectionPanel->set_active(false);
}

void MainMenu::Exit() { ExitPanel->set_active(true); }

void MainMenu::Yes() { engine().quit(); }

void MainMenu::No() { ExitPanel->set_active(false); }

void MainMenu::MoreGames() {
  engine().open_url(developerListingUrl);
  log().info("MoreGame");
}

void MainMenu::RateUs() {
  engine().open_url(gameListingUrl);
  log().info("RateUs");
}

void MainMenu::Privacy() {
  engine().open_url(privacyPolicyUrl);
  log().info("Privacy");
}

void MainMenu::describe(TypeBuilder<MainMenu>& t) {
  using M = MainMenu;
  t.field("MenuPanel", &M::MenuPanel)
      .field("LoadingPanel", &M::LoadingPanel)
      .field("ExitPanel", &M::ExitPanel)
      .field("VehicleSelectionPanel", &M::VehicleSelectionPanel)
      .field("developerListingUrl", &M::developerListingUrl)
      .field("gameListingUrl", &M::gameListingUrl)
      .field("privacyPolicyUrl", &M::privacyPolicyUrl)
      .op("Play", &M::Play)
      .op("Back", &M::Back)
      .op("Exit", &M::Exit)
      .op("Yes", &M::Yes)
      .op("No", &M::No)
      .op("MoreGames", &M::MoreGames)
      .op("RateUs", &M::RateUs)
      .op("Privacy", &M::Privacy)
      .static_field("Instance", &M::Instance);
}

}  // namespace mm
