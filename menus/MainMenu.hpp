#pragma once
// The main menu ("MainMenu"): swaps the menu panel for the vehicle-selection panel and back,
// asks before quitting (Yes really ends the program), opens three web pages through the
// engine's web-address service, and shows the top-left and top-right banners at start. It
// never sets the time scale.
#include <string>

#include "engine/core/behaviour.hpp"
#include "state/MainMenuStatics.hpp"

namespace mm {

class MainMenu : public Behaviour, public MainMenuStatics {
 public:
  // Scene settings, in their declared order.
  Ref<SceneObject> MenuPanel;
  Ref<SceneObject> LoadingPanel;  // declared; no operation uses it
  Ref<SceneObject> ExitPanel;     // the quit confirmation
  Ref<SceneObject> VehicleSelectionPanel;
  // Link settings: http or https addresses, checked when the scene loads.
  std::string developerListingUrl;  // the store's listing of the maker's games
  std::string gameListingUrl;       // this game's listing, where it is rated
  std::string privacyPolicyUrl;

  void created() override;
  void start() override;

  void Play();
  void Back();
  void Exit();
  void Yes();
  void No();
  void MoreGames();
  void RateUs();
  void Privacy();

  static void describe(TypeBuilder<MainMenu>& t);
};

}  // namespace mm
