// The main menus on small rigs: MainMenu's panels, quit, links and banners; Main's coin label,
// level unlocks, stored choices and delayed load; DemoScript's ad requests.
#include <algorithm>

#include "app/engine_setup.hpp"
#include "engine/kits/ads/house_ads.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/widgets.hpp"
#include "menus/DemoScript.hpp"
#include "menus/Main.hpp"
#include "menus/MainMenu.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

using Requests = std::vector<AdRequest>;

// The component's panel fields name scene objects, so a renamed object must be renamed in both
// places. Only MenuPanel starts active, which gives the flags {true, false, false, false} that the
// tests take as the untouched state. The three addresses differ from each other, so a button wired
// to another's field shows up.
constexpr const char* kMenuRig = R"({"objects": [
  {"name": "Menu", "components": [{"type": "MainMenu", "MenuPanel": "MenuPanel", "LoadingPanel": "Loading",
     "ExitPanel": "ExitPanel", "VehicleSelectionPanel": "Vehicles",
     "developerListingUrl": "https://apps.example.org/developer/metromorph-games",
     "gameListingUrl": "https://apps.example.org/game/metromorph",
     "privacyPolicyUrl": "http://metromorph.example.org/privacy"}]},
  {"name": "MenuPanel"}, {"name": "Loading", "active": false}, {"name": "ExitPanel", "active": false},
  {"name": "Vehicles", "active": false}]})";

// `text` with its first `what` replaced by `with`.
std::string replaced(std::string text, const std::string& what, const std::string& with) {
  // `what` must occur in the text: find would otherwise return npos, and std::string::replace
  // throws out_of_range for such a position.
  text.replace(text.find(what), what.size(), with);
  return text;
}

// The fixture swaps the outside world for recorders: an in-memory store, an ad system whose
// requests can be taken out, and an opener that only notes addresses. Each test loads its rig and
// runs one frame, so that the components start, before it presses anything.
class Menus : public EngineTest {
 protected:
  Menus() : store(Store::in_memory()) {
    register_all_types();
    engine.set_store(store.get());
    // The engine owns the ad system through the moved unique_ptr; `ads` only points into it for
    // reading the requests back.
    ads = &engine.add_system(std::make_unique<HouseAds>());
    // Returning true reports the address as opened, so no browser is needed and the components
    // take their success path.
    engine.set_url_opener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  // This asks about the object together with its parents, whereas panels() reads each object's own
  // flag. The path must exist, because the result of find_path is used directly.
  bool active(const char* path) { return engine.scene()->find_path(path)->active_in_hierarchy(); }
  SceneObject& at(const char* path) { return *engine.scene()->find_path(path); }
  // The panels' own flags, in the order menu, vehicle selection, exit, loading.
  std::vector<bool> panels() {
    return {at("MenuPanel").active_self(), at("Vehicles").active_self(), at("ExitPanel").active_self(),
            at("Loading").active_self()};
  }
  // Take the serial from next_serial() before the action to see only the lines it adds; 0 gives
  // the lines from the beginning of the log.
  Lines info_since(std::uint64_t since) { return log_lines(engine.log(), LogLevel::Info, since); }

  std::unique_ptr<Store> store;
  HouseAds* ads = nullptr;
  std::vector<std::string> opened;
};

TEST_F(Menus, MainMenuStartPublishesItselfAndShowsBothTopBannersWithoutTouchingTheTimeScale) {
  // The scale is set to 0 before the load so that a reset during start would be noticed. With the
  // usual 1 the check below could not tell a reset from no change. Main, tested further down, does
  // set it back to 1.
  engine.set_time_scale(0);
  load(kMenuRig);
  frames(1);
  EXPECT_EQ(MainMenu::Instance.get(), &get<MainMenu>("Menu"));
  // The vectors are compared in order, so the left banner has to be requested before the right
  // one, with no other request between or after them.
  EXPECT_EQ(ads->take_requests(), (Requests{AdRequest::ShowBannerTopLeft, AdRequest::ShowBannerTopRight}));
  EXPECT_EQ(engine.time().time_scale, 0.0);
  EXPECT_EQ(panels(), (std::vector<bool>{true, false, false, false})) << "the scene's layout";
}

// One menu goes through all the steps without a reload, so each row starts from the panels the row
// before it left. Reordering or removing a row changes what the following rows must expect.
TEST_F(Menus, MainMenuPanelsFollowTheButtons) {
  struct Step {
    void (MainMenu::*op)();
    const char* name;
    std::vector<bool> after;  // menu, vehicles, exit, loading
  };
  // Exit lies over whichever panel is open and No takes only the exit panel away: after Play it
  // returns to the vehicles, after Back to the menu. The second Back shows that going back from
  // the menu itself changes nothing.
  const Step steps[] = {
      {&MainMenu::Play, "Play", {false, true, false, false}},
      {&MainMenu::Exit, "Exit", {false, true, true, false}},
      {&MainMenu::No, "No", {false, true, false, false}},
      {&MainMenu::Back, "Back", {true, false, false, false}},
      {&MainMenu::Back, "Back again", {true, false, false, false}},
      {&MainMenu::Exit, "Exit", {true, false, true, false}},
      {&MainMenu::No, "No", {true, false, false, false}},
  };
  load(kMenuRig);
  frames(1);
  for (const Step& s : steps) {
    (get<MainMenu>("Menu").*s.op)();
    EXPECT_EQ(panels(), s.after) << s.name;
  }
  EXPECT_FALSE(engine.quit_requested()) << "No never quits";
}

TEST_F(Menus, YesQuitsTheProgram) {
  load(kMenuRig);
  frames(1);
  get<MainMenu>("Menu").Exit();
  // Opening the exit panel is only the question; the quit request has to come from Yes.
  EXPECT_FALSE(engine.quit_requested());
  ASSERT_TRUE(invoke_operation(get<MainMenu>("Menu"), &MainMenu::Yes));
  EXPECT_TRUE(engine.quit_requested());
}

// The three buttons run in one scene, so the record of opened addresses is cleared and a new log
// serial taken before each. An address or line left by the previous button therefore cannot
// satisfy the next check.
TEST_F(Menus, EachLinkOpensItsOwnAddressThenLogsItsLine) {
  struct Case {
    void (MainMenu::*op)();
    const char* url;
    const char* line;
  };
  load(kMenuRig);
  frames(1);
  for (Case c : {Case{&MainMenu::MoreGames, "https://apps.example.org/developer/metromorph-games", "MoreGame"},
                 Case{&MainMenu::RateUs, "https://apps.example.org/game/metromorph", "RateUs"},
                 Case{&MainMenu::Privacy, "http://metromorph.example.org/privacy", "Privacy"}}) {
    opened.clear();
    auto since = engine.log().next_serial();
    ASSERT_TRUE(invoke_operation(get<MainMenu>("Menu"), c.op)) << c.line;
    EXPECT_EQ(opened, std::vector<std::string>{c.url}) << c.line;
    Lines lines = info_since(since);
    ASSERT_FALSE(lines.empty()) << c.line;
    EXPECT_EQ(lines.back(), c.line) << "the line comes after the address is handed over";
  }
  EXPECT_EQ(panels(), (std::vector<bool>{true, false, false, false})) << "links leave the menu as it was";
}

TEST_F(Menus, AnEmptyLinkOpensNothingAndStillLogsItsLine) {
  // Only the game listing address is emptied; the other two stay valid, so the single warning
  // expected below can be put down to this field.
  load(replaced(kMenuRig, "https://apps.example.org/game/metromorph", ""));
  frames(1);
  get<MainMenu>("Menu").RateUs();
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(log_lines(engine.log(), LogLevel::Warning).size(), 1u);
  EXPECT_EQ(info_since(0).back(), "RateUs");
}

// The bad values cover two schemes other than http and https, a space inside an otherwise good
// address, and a word with no scheme. They are refused while the scene loads, before any button is
// pressed, and the message has to name the field so that the scene's writer can find it.
TEST_F(Menus, ALinkThatIsNoWebAddressStopsTheLoadNamingTheField) {
  for (const char* bad : {"ftp://apps.example.org/x", "file:///etc/passwd", "https://apps.example.org/a b", "apps"}) {
    std::string error = load_error(replaced(kMenuRig, "http://metromorph.example.org/privacy", bad));
    EXPECT_NE(error.find("privacyPolicyUrl"), std::string::npos) << bad << ": " << error;
    EXPECT_NE(error.find("http"), std::string::npos) << "says what was expected: " << error;
  }
}

// LOCKS is a placeholder, and the text is not valid JSON until main_rig() fills it. Buttons and
// lock images are paired by position: index 0 is level 2, index 2 is level 4. L4 is laid out
// interactable, unlike the others, to show whether start ever locks a button.
constexpr const char* kMainRig = R"({"objects": [
  {"name": "Menu", "components": [{"type": "Main", "loadingPanl": "Loading", "BtnNext": "Next",
     "LevelButtons": ["Levels/L2", "Levels/L3", "Levels/L4"], "LevelImages": [LOCKS], "Coins": "Coins",
     "developerListingPrefix": "https://apps.example.org/developer?id=",
     "gameListingPrefix": "https://apps.example.org/details?id="}]},
  {"name": "Loading", "active": false}, {"name": "Next", "active": false},
  {"name": "Coins", "components": [{"type": "Text", "text": "--"}]},
  {"name": "Levels", "children": [
    {"name": "L2", "components": [{"type": "Button", "interactable": false}]},
    {"name": "L3", "components": [{"type": "Button", "interactable": false}]},
    {"name": "L4", "components": [{"type": "Button", "interactable": true}]},
    {"name": "Lock2"}, {"name": "Lock3"}, {"name": "Lock4"}]}]})";

// The argument goes between the brackets as it is, so it must be quoted JSON strings separated by
// commas.
std::string main_rig(const std::string& locks = R"("Levels/Lock2", "Levels/Lock3", "Levels/Lock4")") {
  return replaced(kMainRig, "LOCKS", locks);
}

class SecondMenu : public Menus {
 protected:
  Main& main() { return get<Main>("Menu"); }
  bool interactable(const char* path) { return get<Button>(path).interactable; }
  std::string coins() { return get<Text>("Coins").text; }
};

TEST_F(SecondMenu, AFreshInstallShowsZeroCoinsAndKeepsTheLayoutsButtonsAndRunsAtNormalSpeed) {
  // Starting from a frozen scale makes the final check meaningful: 1.0 can only come from the
  // menu's own start.
  engine.set_time_scale(0);
  load(main_rig());
  frames(1);
  EXPECT_EQ(coins(), "0");
  EXPECT_EQ(main().temp, 0);
  EXPECT_FALSE(interactable("Levels/L2"));
  EXPECT_FALSE(interactable("Levels/L3"));
  EXPECT_TRUE(interactable("Levels/L4")) << "laid out unlocked, stays so";
  for (const char* lock : {"Levels/Lock2", "Levels/Lock3", "Levels/Lock4"}) EXPECT_TRUE(active(lock)) << lock;
  EXPECT_EQ(engine.time().time_scale, 1.0);
  Lines info = info_since(0);
  EXPECT_NE(std::find(info.begin(), info.end(), "Add ON Start Level"), info.end());
  // A missing key counts as locked but must not be written back as a default, or has_key would
  // report true here.
  EXPECT_FALSE(store->has_key("Level2")) << "start only reads";
}

// The three levels hold 0, 1 and 2, and only exactly 1 unlocks. Level 4 is judged by its lock
// alone, since its button is interactable from the layout and would prove nothing.
TEST_F(SecondMenu, OnlyAStoredOneUnlocksALevelsButtonAndHidesItsLock) {
  store->set_int("Coincount", 350);
  store->set_int("Level2", 0);
  store->set_int("Level3", 1);
  store->set_int("Level4", 2);
  load(main_rig());
  frames(1);
  EXPECT_EQ(coins(), "350");
  EXPECT_EQ(main().temp, 350);
  EXPECT_FALSE(interactable("Levels/L2"));
  EXPECT_TRUE(active("Levels/Lock2"));
  EXPECT_TRUE(interactable("Levels/L3"));
  EXPECT_FALSE(active("Levels/Lock3"));
  EXPECT_TRUE(active("Levels/Lock4")) << "2 is not 1";
}

// With three buttons and one lock image, index 0 changes both, while indexes 1 and 2 have a button
// but no image. The shorter list must not stop the remaining buttons from unlocking, and the
// mismatch is reported once, not once per missing image.
TEST_F(SecondMenu, FewerLockImagesThanButtonsUnlocksTheButtonsAndHidesTheLocksThatExist) {
  for (int n : {2, 3, 4}) store->set_int("Level" + std::to_string(n), 1);
  load(main_rig(R"("Levels/Lock2")"));
  frames(1);
  EXPECT_TRUE(interactable("Levels/L2"));
  EXPECT_TRUE(interactable("Levels/L3"));
  EXPECT_FALSE(active("Levels/Lock2"));
  EXPECT_TRUE(active("Levels/Lock3")) << "not in the list: not touched";
  Lines warnings = log_lines(engine.log(), LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "Main: 3 level buttons but only 1 lock images");
}

TEST_F(SecondMenu, UpdateCoinsReadsTheStoreAgain) {
  load(main_rig());
  frames(1);
  // The value changes after start has already read it, so only a new read can show it. The
  // negative number also shows that the count is neither clamped nor rejected.
  store->set_int("Coincount", -7);
  main().Update_Coins();
  EXPECT_EQ(coins(), "-7");
  EXPECT_EQ(main().temp, -7);
}

TEST_F(SecondMenu, SelectLevelShowsNextStoresTheLevelAndRequestsTesting) {
  load(main_rig());
  frames(1);
  ASSERT_TRUE(invoke_operation(main(), &Main::SelectLevel, 4));
  EXPECT_TRUE(active("Next"));
  EXPECT_EQ(store->get_int("LevelSelected"), 4);
  // No frame may run between the press and this check: the request is carried out at a frame's end
  // and would no longer be pending.
  EXPECT_EQ(engine.pending_load(), std::optional<std::string>("Testing"));
}

TEST_F(SecondMenu, CharacterSelectStoresTheNumberUnderPlayer) {
  load(main_rig());
  frames(1);
  // The numbers go up, down to 0 and up again, so each write must replace the last, and 0 is
  // stored like any other choice.
  for (int n : {3, 0, 12}) {
    main().CharacterSelectFunction(n);
    EXPECT_EQ(store->get_int("Player"), n);
  }
  EXPECT_EQ(engine.pending_load(), std::nullopt);
}

TEST_F(SecondMenu, LoadShowsThePanelAndLoadsDayGameAfterTwoPointSixSecondsOfGameTime) {
  load(main_rig());
  frames(1);
  auto since = engine.log().next_serial();
  main().load();
  EXPECT_TRUE(active("Loading"));
  EXPECT_EQ(info_since(since), Lines{"Load"});
  engine.set_time_scale(0);
  frames(300);  // 5 s of frames, frozen
  EXPECT_EQ(engine.pending_load(), std::nullopt) << "the wait counts game time";
  engine.set_time_scale(1);
  frames(150);  // 2.5 s
  EXPECT_EQ(engine.pending_load(), std::nullopt);
  EXPECT_EQ(info_since(since), Lines{"Load"});
  engine.frame(0.11);  // past 2.6 s: the load is requested, and fails at the frame's end
  EXPECT_EQ(info_since(since), (Lines{"Load", "Load"}));
  Lines errors = log_lines(engine.log(), LogLevel::Error, since);
  ASSERT_EQ(errors.size(), 1u) << "the rig's content has no such scene";
  EXPECT_NE(errors[0].find("DayGame"), std::string::npos) << errors[0];
}

TEST_F(SecondMenu, LinksOpenTheBarePrefixesAndYesQuits) {
  load(main_rig());
  frames(1);
  main().MoreGames();
  main().RateUs();
  // Nothing is appended after "id=": the prefixes go to the opener exactly as the scene gives
  // them.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://apps.example.org/developer?id=",
                                              "https://apps.example.org/details?id="}));
  // The empty handlers run before yes(), so a quit request coming from one of them would be caught
  // by the check in between.
  for (void (Main::*op)() : {&Main::Onplay, &Main::back1, &Main::onClickCarSelect, &Main::onQuit, &Main::No})
    ASSERT_TRUE(invoke_operation(main(), op));
  EXPECT_FALSE(engine.quit_requested()) << "the five empty buttons do nothing";
  main().yes();
  EXPECT_TRUE(engine.quit_requested());
}

TEST_F(Menus, DemoScriptsButtonsEachMakeTheirOneRequest) {
  load(R"({"objects": [{"name": "Demo", "components": [{"type": "DemoScript"}]}]})");
  frames(1);
  // Requests already queued by loading and starting are thrown away here, so that the first
  // button's result holds its own request alone.
  ads->take_requests();
  struct Case {
    void (DemoScript::*op)();
    AdRequest request;
  };
  // The plain banner belongs to the top left and the large one to the top right, so each Hide must
  // name the same corner and size as its Show. Taking the requests after every press also empties
  // the queue for the next case.
  for (Case c : {Case{&DemoScript::ShowInterstitial, AdRequest::ShowInterstitial},
                 Case{&DemoScript::ShowBanner, AdRequest::ShowBannerTopLeft},
                 Case{&DemoScript::ShowBannerLarge, AdRequest::ShowBannerLargeTopRight},
                 Case{&DemoScript::HideBanner, AdRequest::HideBannerTopLeft},
                 Case{&DemoScript::HideBannerLarge, AdRequest::HideBannerLargeTopRight}}) {
    ASSERT_TRUE(invoke_operation(get<DemoScript>("Demo"), c.op));
    EXPECT_EQ(ads->take_requests(), Requests{c.request}) << ad_request_word(c.request);
  }
}

}  // namespace
}  // namespace mm::test
