// The garage shop on a small rig: a fresh install, browsing in both modes, buying with the
// coins checked twice, the warning's timeline, progress, separate selections, and what it does
// with a catalogue or a stored selection it cannot show.
#include <algorithm>

#include "app/engine_setup.hpp"
#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/widgets.hpp"
#include "shop/ItemManager.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

// Four entries: a free first one, a priced one, one that is never sold, and a last priced one.
constexpr const char* kCatalogue = R"([
  {"itemName": "Red", "prefab": "ModelA", "sprite": "red.png", "imageWidth": 300, "imageHeight": 200,
   "loadScene": "LevelSelection", "hasDescription": true, "description": "The first robot"},
  {"itemName": "Yellow", "prefab": "ModelB", "sprite": "yellow.png", "itemPrice": 100, "loadScene": "LevelSelection"},
  {"itemName": "Bus", "prefab": "ModelA", "itemPrice": 50, "doNotUnlockWithCoins": true, "loadScene": "GamePlay"},
  {"itemName": "Pink", "prefab": "ModelB", "itemPrice": 250.5, "loadScene": "LevelSelection"}])";

// Builds one shop object as JSON text. The ItemManager's references are paths below `name`, so two
// shops with different names can stand in one scene. `extra` is spliced in between two fields: it
// has to be empty or end in a comma, as in "\"showProgress\": true, ".
std::string shop(const std::string& name, const std::string& catalogue, const std::string& extra) {
  // Gives the quoted path of a child: for a shop named Shop, "Lock/Price" becomes
  // "Shop/Lock/Price", quotes included.
  auto p = [&](const char* child) { return "\"" + name + "/" + child + "\""; };
  // A child with its own AudioSource, so that starts() can tell the three sounds apart by object
  // path.
  auto sound = [](const char* n) {
    return std::string(R"({"name": ")") + n +
           R"(", "components": [{"type": "AudioSource", "clip": {"kind": "tone"}}]})";
  };
  auto text = [](const char* n) {
    return std::string(R"({"name": ")") + n + R"(", "components": [{"type": "Text"}]})";
  };
  // The price text is a child of Lock and the question a child of Confirm, so hiding the parent
  // hides them too. Platform is tilted by -90 degrees about x: a model that took over its parent's
  // rotation would miss the angle the 3D test expects.
  return R"({"name": ")" + name + R"(", "components": [{"type": "ItemManager", "items": )" + catalogue +
         R"(, "saveCoinsAs": "Coins", "warningDuration": 2, )" + extra + R"("rotatingPlatform": )" + p("Platform") +
         R"(, "leftButton": )" + p("Left") + R"(, "rightButton": )" + p("Right") + R"(, "itemName": )" + p("Name") +
         R"(, "itemLock": )" + p("Lock") + R"(, "itemPrice": )" + p("Lock/Price") + R"(, "coinsLabel": )" + p("Coins") +
         R"(, "progressLabel": )" + p("Progress") + R"(, "lockedLabel": )" + p("Locked") + R"(, "warning": )" +
         p("Warning") + R"(, "image2D": )" + p("Image") + R"(, "descriptionPanel": )" + p("DescPanel") +
         R"(, "description": )" + p("DescPanel/Text") + R"(, "descriptionButton": )" + p("DescButton") +
         R"(, "buyWarning": )" + p("Confirm") + R"(, "buyText": )" + p("Confirm/Question") + R"(, "buttonSound": )" +
         p("Click") + R"(, "windowSound": )" + p("Window") + R"(, "popUpSound": )" + p("PopUp") + R"(}], "children": [
    {"name": "Platform", "position": [0, 0, 0], "rotation": [-90, 0, 0]},
    {"name": "Left"}, {"name": "Right"}, )" +
         text("Name") + R"(, {"name": "Lock", "children": [)" + text("Price") + "]}, " + text("Coins") + ", " +
         text("Progress") + R"(, {"name": "Locked"}, {"name": "Warning"},
    {"name": "Image", "components": [{"type": "UIRect"}, {"type": "Image"}]},
    {"name": "DescPanel", "children": [)" +
         text("Text") + R"(]}, {"name": "DescButton"}, {"name": "Confirm", "children": [)" + text("Question") + "]}, " +
         sound("Click") + ", " + sound("Window") + ", " + sound("PopUp") + "]}";
}

// `objects` is the inside of the list: one object, or several joined by commas as the two-shop
// test does.
std::string scene_of(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

// Runs each test against an in-memory store that outlives the scenes loaded in it. A test can
// therefore write keys before start() to play a returning player, and a loop has to write back the
// keys that its previous pass changed.
class ItemManagerTest : public EngineTest {
 protected:
  // The types have to be registered before a scene that names them is loaded, and the templates
  // added before the manager looks them up. ModelA carries a turn of 30 degrees and ModelB none.
  // Echo is off because many tests provoke warnings; log_lines still reads them.
  ItemManagerTest() : store(Store::in_memory()) {
    register_all_types();
    engine.set_store(store.get());
    engine.add_system(std::make_unique<AudioSystem>());
    engine.log().set_echo(false);
    std::string error;
    content.add_template("ModelA", nlohmann::json::parse(R"({"name": "ModelA", "rotation": [0, 30, 0]})"), &error);
    content.add_template("ModelB", nlohmann::json::parse(R"({"name": "ModelB"})"), &error);
  }
  // Clears the recorded audio calls first, so starts() counts from this load on. The one frame
  // lets the manager do its start work. Store keys are left as they are.
  void start(const std::string& extra = "", const std::string& catalogue = kCatalogue) {
    engine.system<AudioSystem>()->backend_as<NullAudioBackend>()->clear();
    load(scene_of(shop("Shop", catalogue, extra)));
    frames(1);
  }
  ItemManager& manager(const char* path = "Shop") { return get<ItemManager>(path); }
  SceneObject& at(const std::string& path) { return *engine.scene()->find_path(path); }
  // Asks for the state in the hierarchy: a child that is active itself still counts as hidden
  // below an inactive parent.
  bool shown(const std::string& child) { return at("Shop/" + child).active_in_hierarchy(); }
  std::string text(const std::string& child) { return get<Text>("Shop/" + child).text; }
  // Counts the backend's recorded lines that match exactly. The path prefix is fixed, so this
  // serves the single shop named Shop and not the two-shop scene.
  int starts(const std::string& sound) {
    auto lines = engine.system<AudioSystem>()->backend_as<NullAudioBackend>()->call_lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), "start Shop/" + sound));
  }
  // Reads without a starting serial, so a test that starts the shop several times looks at the
  // last line only.
  Lines warnings() { return log_lines(engine.log(), LogLevel::Warning); }
  // The reference turns empty once its object is destroyed, so "none" covers both a model never
  // made and one already removed.
  std::string model_name() {
    SceneObject* m = manager().current_item().get();
    return m ? m->name() : "none";
  }

  std::unique_ptr<Store> store;
};

TEST_F(ItemManagerTest, AFreshInstallUnlocksTheFirstAndFreeEntriesAndShowsEntryZero) {
  start("\"showProgress\": true, ");
  frames(1);
  // Nothing was stored beforehand, so the selection and the unlock keys checked here come from the
  // start itself.
  EXPECT_EQ(store->get_int("selectedItem0"), 0);
  EXPECT_EQ(store->get_int("Red"), 1);
  EXPECT_EQ(store->get_int("Yellow"), 0);
  EXPECT_EQ(store->get_int("Bus"), 0);
  // The label puts two spaces before the amount.
  EXPECT_EQ(text("Coins"), "  0");
  EXPECT_FALSE(shown("Left"));
  EXPECT_TRUE(shown("Right"));
  EXPECT_EQ(text("Name"), "Red");
  EXPECT_FALSE(shown("Lock"));
  EXPECT_FALSE(shown("Warning"));
  EXPECT_FALSE(shown("Confirm"));
  EXPECT_FALSE(shown("DescPanel"));
  EXPECT_TRUE(shown("DescButton"));
  // One of the four keys, Red, is stored as 1: 1 / 4 gives 25%.
  EXPECT_EQ(text("Progress"), "Progress: 25%");
  EXPECT_EQ(model_name(), "ModelA");
}

TEST_F(ItemManagerTest, EveryFreeEntryThatIsSoldIsUnlockedAndANegativePriceIsDrawnLockedOnce) {
  // Selects the entry with the negative price before the start, so that it is the one drawn first.
  store->set_int("selectedItem0", 1);
  start("", R"([{"itemName": "A", "itemPrice": 5}, {"itemName": "Minus", "itemPrice": -3},
    {"itemName": "Zero"}, {"itemName": "Gift", "doNotUnlockWithCoins": true}])");
  EXPECT_EQ(store->get_int("A"), 1);  // entry 0, priced or not
  EXPECT_EQ(store->get_int("Minus"), 1);
  EXPECT_EQ(store->get_int("Zero"), 1);
  // Gift has no price either, but doNotUnlockWithCoins keeps it out of the free unlocking.
  EXPECT_EQ(store->get_int("Gift"), 0);
  // The lock display ran before the free entries were stored: the negative price shows its lock.
  EXPECT_TRUE(shown("Lock"));
  EXPECT_EQ(text("Lock/Price"), "-3");
  // Going away and back draws the entry again, this time with its key already stored as 1.
  manager().right();
  manager().left();
  EXPECT_FALSE(shown("Lock"));
}

TEST_F(ItemManagerTest, BrowsingMovesTheSelectionAndHidesTheButtonsAtTheEnds) {
  start();
  manager().right();
  frames(1);
  EXPECT_EQ(store->get_int("selectedItem0"), 1);
  EXPECT_TRUE(shown("Left"));
  EXPECT_EQ(text("Name"), "Yellow");
  EXPECT_TRUE(shown("Lock"));
  EXPECT_EQ(text("Lock/Price"), "100");
  EXPECT_FALSE(shown("DescButton"));
  // Two moves without a frame between them, from entry 1 to entry 3: each call has to step the
  // selection at once and not leave it to the next update.
  manager().right();
  manager().right();
  frames(1);
  EXPECT_EQ(text("Name"), "Pink");
  // The fraction is kept in the label, while the whole price above reads 100 without a decimal
  // point.
  EXPECT_EQ(text("Lock/Price"), "250.5");
  EXPECT_FALSE(shown("Right"));
  EXPECT_TRUE(shown("Left"));
  EXPECT_EQ(starts("Click"), 3);
}

TEST_F(ItemManagerTest, InThreeDTheShownModelIsACopyOnThePlatformAndThePreviousOneGoes) {
  start();
  // Holds a reference and not a pointer, so the test can ask after the move whether the object
  // still exists.
  Ref<SceneObject> first = manager().current_item();
  ASSERT_TRUE(first.get());
  EXPECT_EQ(first->parent(), &at("Shop/Platform"));
  // At the world origin with the template's own rotation, kept when parented.
  EXPECT_NEAR(glm::length(first->position()), 0.0f, 1e-4f);
  // 30 degrees is ModelA's own angle; the platform's tilt must not be added to it.
  EXPECT_NEAR(euler_degrees(first->rotation()).y, 30.0f, 1e-3f);
  manager().right();
  frames(1);  // destruction is deferred to the frame's end
  EXPECT_FALSE(first.get());
  EXPECT_EQ(model_name(), "ModelB");
  EXPECT_EQ(manager().current_item()->parent(), &at("Shop/Platform"));
}

TEST_F(ItemManagerTest, AnEntryWithoutModelOrPictureIsWarnedAboutAndBrowsingGoesOn) {
  struct Case {
    const char* mode;
    const char* line;
  };
  // Each mode needs a different field of the entry: the prefab in 3D, the sprite in 2D. Plain has
  // neither, so the same catalogue serves both passes.
  for (Case c : {Case{"", "Item 'Plain' doesn't have a prefab"},
                 Case{"\"twoDimensional\": true, ", "Item 'Plain' doesn't have an sprite"}}) {
    SCOPED_TRACE(c.line);
    // The first pass leaves the selection at entry 2, and the store carries it into the second.
    store->set_int("selectedItem0", 0);
    start(c.mode, R"([{"itemName": "Red", "prefab": "ModelA", "sprite": "red.png"}, {"itemName": "Plain"},
      {"itemName": "Last", "prefab": "ModelB", "sprite": "last.png"}])");
    // Marks the place in the log after the start, so the comparison below demands exactly one
    // warning from this single move.
    std::uint64_t from = engine.log().next_serial();
    manager().right();
    frames(1);
    EXPECT_EQ(log_lines(engine.log(), LogLevel::Warning, from), Lines{c.line});
    EXPECT_EQ(text("Name"), "Plain");
    EXPECT_EQ(model_name(), "none");  // the previous model is gone all the same
    EXPECT_EQ(get<Image>("Shop/Image").shown_picture(), "");
    // The failed entry must not block the way: the next move reaches Last.
    manager().right();
    EXPECT_EQ(text("Name"), "Last");
  }
}

TEST_F(ItemManagerTest, InTwoDThePictureAndItsSizeComeFromTheEntry) {
  start("\"twoDimensional\": true, ");
  EXPECT_EQ(get<Image>("Shop/Image").shown_picture(), "red.png");
  // Red gives its own width and height of 300 by 200.
  EXPECT_EQ(get<UIRect>("Shop/Image").size, glm::vec2(300, 200));
  EXPECT_EQ(model_name(), "none");
  manager().right();
  EXPECT_EQ(get<Image>("Shop/Image").shown_picture(), "yellow.png");
  // Yellow gives no size, so 100 by 100 is used, and Red's size must not linger.
  EXPECT_EQ(get<UIRect>("Shop/Image").size, glm::vec2(100, 100));
  // In this mode updateVersion has to leave the platform inactive and the picture active.
  manager().updateVersion();
  EXPECT_FALSE(shown("Platform"));
  EXPECT_TRUE(shown("Image"));
}

TEST_F(ItemManagerTest, CoinsAtOrAboveThePriceBuyAndBelowItTheWarningShowsForItsDuration) {
  struct Case {
    float coins;
    bool bought;
    float left;
  };
  // The price is 100. 101 coins leave 1, exactly 100 are enough and leave 0, and 99.5 fall short
  // and stay untouched, which a comparison of rounded amounts would get wrong.
  for (Case c : {Case{101, true, 1}, Case{100, true, 0}, Case{99.5f, false, 99.5f}}) {
    SCOPED_TRACE(c.coins);
    store->set_float("Coins", c.coins);
    // An earlier pass bought Yellow in the same store; without this the entry would start unlocked
    // and could not be bought again.
    store->set_int("Yellow", 0);
    store->set_int("selectedItem0", 1);
    start();
    manager().buyItem();
    // buyItem only opens the question or the warning. The coins are taken and the key is stored by
    // doBuy.
    EXPECT_EQ(shown("Confirm"), c.bought);
    EXPECT_EQ(shown("Warning"), !c.bought);
    if (c.bought) {
      EXPECT_EQ(text("Confirm/Question"), "Are you sure you want to Buy ");
      EXPECT_EQ(starts("PopUp"), 1);
      manager().doBuy();
      EXPECT_FALSE(shown("Confirm"));
      EXPECT_FALSE(shown("Lock"));
    } else {
      frames(110);  // 1.83 s: still up
      EXPECT_TRUE(shown("Warning"));
      // 122 frames in all, about 2.03 s, just past the warningDuration of 2.
      frames(12);
      EXPECT_FALSE(shown("Warning"));
    }
    frames(1);
    EXPECT_FLOAT_EQ(store->get_float("Coins"), c.left);
    EXPECT_EQ(store->get_int("Yellow"), c.bought ? 1 : 0);
  }
}

TEST_F(ItemManagerTest, TheWarningWaitsInGameTimeAndEachPressHidesItAtItsOwnEnd) {
  start();
  manager().right();
  // Yellow costs 100 and the store holds no coins, so this press brings up the warning.
  manager().buyItem();
  engine.set_time_scale(0);
  // Five seconds of frames, well over the 2 s duration, but at time scale 0 no game time passes.
  frames(300);
  EXPECT_TRUE(shown("Warning"));
  engine.set_time_scale(1);
  frames(60);
  manager().buyItem();  // a second press, 1 s into the first one's wait
  // Now 2.1 s of game time after the first press and only 1.1 s after the second: a wait that the
  // second press restarted would still show the warning.
  frames(66);
  EXPECT_FALSE(shown("Warning"));  // the first sequence hid it
  // The second press's wait has about 0.9 s left here, so one frame later the warning from this
  // third press is still up.
  manager().buyItem();
  frames(1);
  EXPECT_TRUE(shown("Warning"));
}

TEST_F(ItemManagerTest, AnEntryThatIsUnlockedOrNeverSoldOpensNoConfirmationAndKeepsTheCoins) {
  // More than any price in the catalogue, so a refusal below cannot come from a lack of coins.
  store->set_float("Coins", 1000);
  store->set_int("Pink", 1);
  start();
  for (int index : {0, 2, 3}) {  // the first entry, the one never sold, one bought before
    SCOPED_TRACE(index);
    store->set_int("selectedItem0", index);
    manager().buyItem();
    EXPECT_FALSE(shown("Confirm"));
    EXPECT_FALSE(shown("Warning"));
    // doBuy is called with no question open, so it has to check for itself that the entry can be
    // bought.
    manager().doBuy();  // a confirmation button pressed anyway
    EXPECT_FLOAT_EQ(store->get_float("Coins"), 1000);
  }
  EXPECT_EQ(store->get_int("Bus"), 0);
}

TEST_F(ItemManagerTest, TheConfirmationChecksTheCoinsAgainAndNeverLeavesThemBelowZero) {
  store->set_float("Coins", 150);
  store->set_int("selectedItem0", 1);
  start();
  manager().buyItem();
  ASSERT_TRUE(shown("Confirm"));
  // 150 coins were enough to open the question, 40 are not enough to pay. Taking the price now
  // would leave -60.
  store->set_float("Coins", 40);  // spent elsewhere while the question was up
  manager().doBuy();
  EXPECT_FALSE(shown("Confirm"));
  EXPECT_TRUE(shown("Warning"));
  EXPECT_TRUE(shown("Lock"));
  EXPECT_FLOAT_EQ(store->get_float("Coins"), 40);
  EXPECT_EQ(store->get_int("Yellow"), 0);
}

TEST_F(ItemManagerTest, ANeverSoldEntryShowsTheLockedMarkerUntilItsPickupUnlocksIt) {
  start();
  manager().right();  // Yellow, drawn locked: the price label reads 100
  manager().right();
  frames(1);
  EXPECT_FALSE(shown("Lock"));
  EXPECT_TRUE(shown("Locked"));
  EXPECT_EQ(text("Lock/Price"), "100");  // keeps its earlier text
  // Writes the key as a pickup would, without calling the manager: the marker has to follow the
  // store by the next frame.
  store->set_int("Bus", 1);
  frames(1);
  EXPECT_FALSE(shown("Locked"));
}

TEST_F(ItemManagerTest, ProgressCountsTheEntriesStoredAsOneIn32BitFloatsTruncated) {
  struct Case {
    int unlocked;
    const char* text;
  };
  // Every entry has a price, so the start unlocks K0 alone, as entry 0, and the loop below decides
  // the rest.
  std::string seven = R"([{"itemName": "K0", "itemPrice": 1}, {"itemName": "K1", "itemPrice": 1},
    {"itemName": "K2", "itemPrice": 1}, {"itemName": "K3", "itemPrice": 1}, {"itemName": "K4", "itemPrice": 1},
    {"itemName": "K5", "itemPrice": 1}, {"itemName": "K6", "itemPrice": 1}])";
  // 3 / 7 is 42.86% and shows as 42, 1 / 7 is 14.29% and shows as 14: the fraction is cut off, not
  // rounded.
  for (Case c : {Case{3, "Progress: 42%"}, Case{1, "Progress: 14%"}, Case{7, "Progress: 100%"}}) {
    SCOPED_TRACE(c.text);
    start("\"showProgress\": true, ", seven);
    // Begins at 1 because the start has stored K0. With 3 unlocked, K1 and K2 become 1 and the
    // others 0, which also undoes the pass before.
    for (int i = 1; i < 7; ++i) store->set_int("K" + std::to_string(i), i < c.unlocked ? 1 : 0);
    store->set_int("K6", c.unlocked == 7 ? 1 : 0);
    frames(1);
    EXPECT_EQ(text("Progress"), c.text);
  }
  // The last pass left all seven at 1. With K1 at 2 six still count, and 6 / 7 is 85.71%, shown as
  // 85.
  store->set_int("K1", 2);  // unlocked for the lock, not counted
  frames(1);
  EXPECT_EQ(text("Progress"), "Progress: 85%");
  start("", seven);
  EXPECT_FALSE(shown("Progress"));
}

TEST_F(ItemManagerTest, TwoManagersKeepSeparateSelectionsAndShareUnlockKeys) {
  // The manager index picks the selection key: ShopA writes selectedItem0 by default and ShopB
  // selectedItem1. The unlock and coin keys carry no index.
  load(scene_of(shop("ShopA", kCatalogue, "") + ", " + shop("ShopB", kCatalogue, "\"managerIndex\": 1, ")));
  frames(1);
  get<ItemManager>("ShopB").right();
  get<ItemManager>("ShopB").right();
  get<ItemManager>("ShopA").right();
  EXPECT_EQ(store->get_int("selectedItem0"), 1);
  EXPECT_EQ(store->get_int("selectedItem1"), 2);
  store->set_float("Coins", 500);
  get<ItemManager>("ShopA").buyItem();
  get<ItemManager>("ShopA").doBuy();
  // ShopB stood on entry 2, so this goes to entry 1, whose key ShopA has just stored.
  get<ItemManager>("ShopB").left();  // to Yellow, bought in the other shop
  EXPECT_FALSE(at("ShopB/Lock").active_self());
}

TEST_F(ItemManagerTest, AStoredSelectionOutsideTheCatalogueIsBroughtWithinItAtStart) {
  struct Case {
    int stored;
    int shown;
    const char* name;
  };
  // The valid indices are 0 to 3. 4 is the first one past the end and goes to 3 just as 9 does; -2
  // goes to 0.
  for (Case c : {Case{9, 3, "Pink"}, Case{-2, 0, "Red"}, Case{4, 3, "Pink"}}) {
    SCOPED_TRACE(c.stored);
    store->set_int("selectedItem0", c.stored);
    start();
    frames(1);
    EXPECT_EQ(store->get_int("selectedItem0"), c.shown);
    EXPECT_EQ(text("Name"), c.name);
    EXPECT_EQ(shown("Right"), c.shown != 3);
    EXPECT_EQ(warnings().back(), "ItemManager: the stored selection " + std::to_string(c.stored) +
                                     " is outside the 4 entries; showing entry " + std::to_string(c.shown));
  }
  // 2 is a valid selection, so it is the viewFirstItemOnStart setting that replaces it, and the
  // store is rewritten as well.
  store->set_int("selectedItem0", 2);
  start("\"viewFirstItemOnStart\": true, ");
  EXPECT_EQ(store->get_int("selectedItem0"), 0);
}

TEST_F(ItemManagerTest, AnEmptyCatalogueIsReportedAndNothingIsShown) {
  store->set_float("Coins", 7);
  start("", "[]");
  frames(2);
  // An empty list is reported at Info level, hence no warnings below, and the coins label is still
  // filled in.
  EXPECT_EQ(log_lines(engine.log(), LogLevel::Info).back(), "No items found -> Use the manager to add items");
  EXPECT_TRUE(warnings().empty());
  EXPECT_EQ(text("Name"), "");
  EXPECT_EQ(text("Coins"), "  7");
  EXPECT_EQ(model_name(), "none");
}

TEST_F(ItemManagerTest, TheDescriptionOpensAndClosesWithItsSoundAndTheConfirmationClosesIt) {
  store->set_float("Coins", 500);
  start();
  manager().showDescription();
  EXPECT_TRUE(shown("DescPanel"));
  EXPECT_EQ(text("DescPanel/Text"), "The first robot");
  manager().hideDescription();
  EXPECT_FALSE(shown("DescPanel"));
  // One start for opening and one for closing.
  EXPECT_EQ(starts("Window"), 2);
  manager().right();
  manager().showDescription();
  // 500 coins cover Yellow's 100, so this reaches the question, and the description has to make
  // way for it.
  manager().buyItem();
  EXPECT_FALSE(shown("DescPanel"));
  // Declining closes the question and takes nothing.
  manager().dontBuy();
  EXPECT_FALSE(shown("Confirm"));
  EXPECT_FLOAT_EQ(store->get_float("Coins"), 500);
}

TEST_F(ItemManagerTest, PlayLoadsTheShownEntrysSceneAndKeepsALockedSelectionBackLoadsTheMenu) {
  start();
  manager().right();
  manager().right();  // the never-sold entry, still locked
  manager().play();
  // Read without running a frame: play() records the scene to load. The assertion guards the
  // dereference on the next line.
  ASSERT_TRUE(engine.pending_load());
  EXPECT_EQ(*engine.pending_load(), "GamePlay");
  EXPECT_EQ(store->get_int("selectedItem0"), 2);
  start();
  manager().Back();
  ASSERT_TRUE(engine.pending_load());
  EXPECT_EQ(*engine.pending_load(), "MainMenu");
}

TEST_F(ItemManagerTest, ACatalogueEntryWithAnUnknownFieldIsALoadErrorNamingIt) {
  // load_error is used because this load is meant to fail and the message is what counts.
  std::string error = load_error(scene_of(shop("Shop", R"([{"itemName": "A"}, {"itemPrise": 3}])", "")));
  EXPECT_NE(error.find("items"), std::string::npos) << error;
  // Entries are counted from 0, so the second one is entry 1.
  EXPECT_NE(error.find("entry 1"), std::string::npos) << error;
  EXPECT_NE(error.find("itemPrise"), std::string::npos) << error;
}

}  // namespace
}  // namespace mm::test
