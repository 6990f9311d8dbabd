/*
 * Runs a menu screen from the store: at start it shows the coin count and unlocks level buttons,
 * and the choice of a level or character is written back. Selecting a level loads one fixed scene
 * at once, while load() shows a panel and leaves the scene change to a coroutine.
 */
#include "menus/Main.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/widgets.hpp"
#include "state/keys.hpp"
#include "state/scenes.hpp"

namespace mm {

namespace {
constexpr double kStartSceneDelay = 2.6;  // s of game time behind the loading panel

void check_prefix(const std::string& field, const std::string& url) {
  // An empty prefix is accepted. Other text that is not a web address throws with the field's
  // name, which points to the scene setting at fault.
  if (!url.empty() && !is_web_address(url))
    throw FieldError(field + ": expected an http:// or https:// address without spaces, got '" + url + "'");
}
}  // namespace

void Main::created() {
  check_prefix("developerListingPrefix", developerListingPrefix);
  check_prefix("gameListingPrefix", gameListingPrefix);
}

void Main::start() {
  log().info("Add ON Start Level");
  Update_Coins();
  engine().set_time_scale(1);
  // A button without a lock image is still unlocked; the missing lock is reported once.
  if (LevelImages.size() < LevelButtons.size())
    log().warningf("Main: {} level buttons but only {} lock images", LevelButtons.size(), LevelImages.size());
  const Store& store = engine().store();
  for (std::size_t j = 0; j < LevelButtons.size(); ++j) {
    // Button 0 reads the key of level 2, so level 1 has no entry here. Only a stored 1 unlocks;
    // with another value the button and its lock stay as the scene set them.
    if (store.get_int(keys::level(static_cast<int>(j) + 2)) != 1) continue;
    if (Button* button = LevelButtons[j].get()) button->interactable = true;
    // With 5 buttons and 3 images, buttons 3 and 4 have no lock to hide, and this test keeps the
    // index inside the shorter list.
    if (j < LevelImages.size())
      if (SceneObject* lock = LevelImages[j].get()) lock->set_active(false);
  }
}

void Main::Update_Coins() {
  temp = engine().store().get_int(keys::kCoinCount);
  if (Coins) Coins->text = std::to_string(temp);
}

void Main::SelectLevel(int level) {
  BtnNext->set_active(true);
  // The same scene is loaded whatever the level, so the stored number is what records the choice.
  engine().store().set_int(keys::kLevelSelected, level);
  engine().load_scene(scenes::kTesting);
}

void Main::load() {
  log().info("Load");
  loadingPanl->set_active(true);
  start_sequence(startScene());
}

Sequence Main::startScene() {
  // The wait counts game time: at a time scale of 0 it would not run out.
  co_await wait(kStartSceneDelay);
  log().info("Load");
  engine().load_scene(scenes::kDayGame);
}

void Main::CharacterSelectFunction(int sellectedNum) { engine().store().set_int(keys::kPlayer, sellectedNum); }

void Main::MoreGames() { engine().open_url(developerListingPrefix); }

void Main::RateUs() { engine().open_url(gameListingPrefix); }

void Main::yes() { engine().quit(); }

void Main::describe(TypeBuilder<Main>& t) {
  t.field("loadingPanl", &Main::loadingPanl)
      .field("BtnNext", &Main::BtnNext)
      .field("LevelButtons", &Main::LevelButtons)
      .field("LevelImages", &Main::LevelImages)
      .field("Coins", &Main::Coins)
      .field("temp", &Main::temp)
      .field("developerListingPrefix", &Main::developerListingPrefix)
      .field("gameListingPrefix", &Main::gameListingPrefix)
      .op("Update_Coins", &Main::Update_Coins)
      .op("SelectLevel", &Main::SelectLevel)
      .op("load", &Main::load)
      .op("CharacterSelectFunction", &Main::CharacterSelectFunction)
      .op("MoreGames", &Main::MoreGames)
      .op("RateUs", &Main::RateUs)
      .op("yes", &Main::yes)
      .op("Onplay", &Main::Onplay)
      .op("back1", &Main::back1)
      .op("onClickCarSelect", &Main::onClickCarSelect)
      .op("onQuit", &Main::onQuit)
      .op("No", &Main::No)
      .static_field("PlayerNum", &Main::PlayerNum);
}

}  // namespace mm
