/*
 * Runs the shop on values in the store, which the methods read afresh instead of keeping copies.
 * start() brings the selection into range, unlocks the free entries and draws the first view;
 * update() then refreshes the arrows, coins and progress every frame. browse() moves the stored
 * index and redraws the entry. Buying takes two calls: buyItem() only opens the confirmation, and
 * doBuy() checks everything again before it takes the coins and writes the unlock key.
 */
#include "shop/ItemManager.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "engine/data/registry.hpp"
#include "engine/data/template.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/widgets.hpp"
#include "state/keys.hpp"
#include "state/scenes.hpp"

namespace mm {

namespace {

constexpr const char* kNoItems = "No items found -> Use the manager to add items";
constexpr const char* kBuyQuestion = "Are you sure you want to Buy ";
constexpr const char* kCoinPrefix = "  ";  // two blanks before the coin balance

// Prices and coins as the platform writes floats: shortest form, no point on whole numbers.
std::string number_text(float v) { return fmt::format("{}", v); }

// This and the helpers below treat an empty reference as nothing to do, so callers need no checks
// of their own.
void play_sound(const Ref<AudioSource>& sound) {
  if (AudioSource* s = sound.get()) s->Play();
}

void set_active(const Ref<SceneObject>& object, bool active) {
  if (SceneObject* o = object.get()) o->set_active(active);
}

// A label is switched through the object that holds it, so anything else on that object goes with
// it.
void set_active(const Ref<Text>& label, bool active) {
  if (Text* t = label.get()) t->object().set_active(active);
}

void set_text(const Ref<Text>& label, std::string text) {
  if (Text* t = label.get()) t->text = std::move(text);
}

// The rotation written on a template file's root, Euler degrees; identity when it has none.
glm::quat template_rotation(const Template& t) {
  // The cast gives null for a template without data as well as for one of another kind; both end
  // in the identity rotation.
  const auto* file = dynamic_cast<const TemplateFile*>(t.data());
  // glm::quat takes w first, so (1, 0, 0, 0) is the identity.
  if (!file || !file->object.contains("rotation")) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const auto& r = file->object["rotation"];
  if (!r.is_array() || r.size() != 3) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return quat_from_euler_degrees({r[0].get<float>(), r[1].get<float>(), r[2].get<float>()});
}

}  // namespace

// Managers with different indices keep separate selections: managerIndex 2 uses "selectedItem2".
std::string ItemManager::selection_key() const { return keys::selected_item(managerIndex); }

int ItemManager::selection() const { return engine().store().get_int(selection_key()); }

// The pointer leads into items, so it must not be kept across a change of that vector. With 5
// entries, 0 to 4 give an entry, while -1 and 5 give null; an empty catalogue gives null for every
// index.
const Item* ItemManager::shown() const {
  int i = selection();
  if (i < 0 || i >= static_cast<int>(items.size())) return nullptr;
  return &items[static_cast<std::size_t>(i)];
}

// 0 means locked; start(), doBuy() and the UnlockItem pickup write 1.
int ItemManager::unlock_value(const Item& e) const { return engine().store().get_int(e.itemName); }

float ItemManager::coins() const { return engine().store().get_float(saveCoinsAs); }

bool ItemManager::not_for_sale(const Item& e) const { return e.doNotUnlockWithCoins || unlock_value(e) != 0; }

// Draws only the picture or model; the name, lock and description button are set separately by
// start() and browse().
void ItemManager::show_item(const Item& e) {
  if (twoDimensional) {
    SceneObject* holder = image2D.get();
    Image* image = holder ? holder->get_component<Image>() : nullptr;
    // Cleared first, so that an entry without a sprite does not keep the picture of the entry
    // before it.
    if (image) image->clear_override_picture();
    if (!e.sprite.empty()) {
      if (image) image->set_override_picture(e.sprite);
      if (UIRect* rect = holder ? holder->get_component<UIRect>() : nullptr)
        rect->set_size({static_cast<float>(e.imageWidth), static_cast<float>(e.imageHeight)});
    } else {
      log().warning("Item '" + e.itemName + "' doesn't have an sprite");
    }
    // 2-D mode ends here and leaves currentItem alone.
    return;
  }
  // The old model goes before the prefab is checked, so an entry without one leaves the platform
  // empty instead of showing the previous entry's model.
  if (SceneObject* old = currentItem.get()) scene().destroy(*old);
  currentItem = {};
  if (e.prefab.empty()) {
    log().warning("Item '" + e.itemName + "' doesn't have a prefab");
    return;
  }
  // The copy takes the rotation written in its template. Without a platform no parent is set here.
  currentItem = engine().instantiate(e.prefab, glm::vec3(0.0f), template_rotation(e.prefab));
  if (SceneObject* copy = currentItem.get())
    if (SceneObject* platform = rotatingPlatform.get()) copy->set_parent(platform, true);
}

// The lock stands only on an entry that is locked, has a price and can be bought: price 500 with
// unlock value 0 shows it with "500". An entry that only a pickup opens shows no lock here;
// update() shows lockedLabel for it instead.
void ItemManager::lock_display(const Item& e) {
  bool open = unlock_value(e) != 0 || e.itemPrice == 0.0f || e.doNotUnlockWithCoins;
  set_active(itemLock, !open);
  if (!open) set_text(itemPrice, number_text(e.itemPrice));
}

void ItemManager::show_description_button(const Item& e) {
  // Closed at every change of entry, so the panel does not go on showing the previous entry's
  // text.
  set_active(descriptionPanel, false);
  set_active(descriptionButton, e.hasDescription);
}

void ItemManager::start() {
  set_active(warning, false);
  set_active(buyWarning, false);
  // items[0] and the clamp below need at least one entry, so an empty catalogue stops here.
  if (items.empty()) {
    log().info(kNoItems);
    return;
  }
  Store& store = engine().store();
  store.set_int(items[0].itemName, 1);  // the first entry is always unlocked
  if (viewFirstItemOnStart) store.set_int(selection_key(), 0);
  // A selection stored for a longer catalogue (or written by hand) is brought within this one.
  int stored = selection();
  // With 5 entries a stored 9 becomes 4 and a stored -2 becomes 0.
  int within = std::clamp(stored, 0, static_cast<int>(items.size()) - 1);
  if (within != stored) {
    log().warningf("ItemManager: the stored selection {} is outside the {} entries; showing entry {}", stored,
                   items.size(), within);
    store.set_int(selection_key(), within);
  }
  if (!showProgress) set_active(progressLabel, false);
  // Cannot be null here: the catalogue is not empty and the stored index is now within it.
  const Item& e = *shown();
  set_text(itemPrice, number_text(e.itemPrice));
  show_item(e);
  set_text(itemName, e.itemName);
  lock_display(e);
  // Free entries get their unlock key, which the progress count relies on. An entry reserved for a
  // pickup stays locked even at price 0.
  for (const Item& i : items)
    if (i.itemPrice <= 0.0f && !i.doNotUnlockWithCoins) store.set_int(i.itemName, 1);
  show_description_button(e);
}

void ItemManager::update() {
  int index = selection();
  int count = static_cast<int>(items.size());
  // Hides the arrow that would step outside the catalogue: with 5 entries the left one goes at
  // index 0 and the right one at index 4.
  set_active(leftButton, index > 0);
  set_active(rightButton, index != count - 1);
  set_text(coinsLabel, kCoinPrefix + number_text(coins()));
  // This also keeps count, the divisor of the percentage below, from being 0.
  if (items.empty()) return;  // nothing to count or show
  int unlocked = 0;
  for (const Item& i : items)
    if (unlock_value(i) == 1) ++unlocked;
  if (showProgress) {
    // In 32-bit floats, truncated: 3 of 7 reads 42.
    int percent = static_cast<int>(static_cast<float>(unlocked) / static_cast<float>(count) * 100.0f);
    set_text(progressLabel, "Progress: " + std::to_string(percent) + "%");
  }
  const Item* e = shown();
  // Covers the locked entries for which lock_display() hides the lock; with no entry shown the
  // label is off as well.
  set_active(lockedLabel, e && unlock_value(*e) == 0 && e->doNotUnlockWithCoins);
}

void ItemManager::browse(int step) {
  play_sound(buttonSound);
  // Stored before it is checked, so a step past the end can be undone by a step back: from 4 of 5
  // entries, right() stores 5 and shows nothing new, and left() returns to 4.
  engine().store().set_int(selection_key(), selection() + step);
  const Item* e = shown();
  if (!e) {
    // The buttons that lead here are hidden at the ends; a call past them shows nothing.
    log().warningf("ItemManager: selection {} is outside the {} entries", selection(), items.size());
    return;
  }
  show_item(*e);
  lock_display(*e);
  set_text(itemName, e->itemName);
  show_description_button(*e);
}

void ItemManager::right() { browse(1); }
void ItemManager::left() { browse(-1); }

// The first half of a purchase: it opens the confirmation or the warning and writes nothing to the
// store.
void ItemManager::buyItem() {
  const Item* e = shown();
  if (!e || not_for_sale(*e)) {
    play_sound(buttonSound);  // nothing to buy: no confirmation, no coins taken
    return;
  }
  if (coins() >= e->itemPrice) {
    play_sound(popUpSound);
    // Closed so that the description and the confirmation are not open together.
    set_active(descriptionPanel, false);
    set_text(buyText, kBuyQuestion);
    set_active(buyWarning, true);
  } else {
    play_sound(buttonSound);
    start_sequence(notEnoughCoins());
  }
}

// A coroutine, run through start_sequence(): it shows the warning, gives control back while
// warningDuration passes, then resumes to hide it.
Sequence ItemManager::notEnoughCoins() {
  set_active(warning, true);
  co_await wait(warningDuration);
  set_active(warning, false);
}

void ItemManager::doBuy() {
  play_sound(buttonSound);
  set_active(buyWarning, false);
  const Item* e = shown();
  // A second confirmation of the same purchase finds the entry unlocked by the first and ends
  // here, so the price is taken once.
  if (!e || not_for_sale(*e)) return;
  // The coins may have changed since the confirmation opened.
  float have = coins();
  if (have < e->itemPrice) {
    start_sequence(notEnoughCoins());
    return;
  }
  // 700 coins at a price of 500 leave 200; a balance equal to the price leaves 0.
  engine().store().set_float(saveCoinsAs, std::max(0.0f, have - e->itemPrice));
  engine().store().set_int(e->itemName, 1);
  // Hidden directly, because lock_display() runs only at start and when browsing; the coins and
  // progress labels follow in the next update().
  set_active(itemLock, false);
}

void ItemManager::dontBuy() {
  play_sound(buttonSound);
  set_active(buyWarning, false);
}

void ItemManager::showDescription() {
  play_sound(windowSound);
  // The text is filled in on opening, since changing the entry only closes the panel and sets the
  // button.
  if (const Item* e = shown()) set_text(description, e->description);
  set_active(descriptionPanel, true);
}

void ItemManager::hideDescription() {
  play_sound(windowSound);
  set_active(descriptionPanel, false);
}

void ItemManager::play() {
  play_sound(buttonSound);
  const Item* e = shown();
  if (!e) return;
  // The selection needs no passing on: it is already in the store, where LoadItem reads it under
  // the same managerIndex.
  engine().load_scene(e->loadScene);
}

void ItemManager::Back() { engine().load_scene(scenes::kMainMenu); }

// Switches the two holders to match twoDimensional: the platform on and the picture off in 3-D
// mode, the reverse in 2-D. It does not draw an entry; show_item() does that.
void ItemManager::updateVersion() {
  set_active(rotatingPlatform, !twoDimensional);
  set_active(image2D, twoDimensional);
}

void ItemManager::describe(TypeBuilder<ItemManager>& t) {
  using M = ItemManager;
  // The strings are lookup names apart from the C++ identifiers; a renamed member or method must
  // keep its string for existing data to match.
  t.field("items", &M::items)
      .field("defaultOpenedScene", &M::defaultOpenedScene)
      .field("twoDimensional", &M::twoDimensional)
      .field("managerIndex", &M::managerIndex)
      .field("viewFirstItemOnStart", &M::viewFirstItemOnStart)
      .field("showProgress", &M::showProgress)
      .field("saveCoinsAs", &M::saveCoinsAs)
      .field("warningDuration", &M::warningDuration)
      .field("rotatingPlatform", &M::rotatingPlatform)
      .field("leftButton", &M::leftButton)
      .field("rightButton", &M::rightButton)
      .field("itemName", &M::itemName)
      .field("itemLock", &M::itemLock)
      .field("itemPrice", &M::itemPrice)
      .field("coinsLabel", &M::coinsLabel)
      .field("progressLabel", &M::progressLabel)
      .field("lockedLabel", &M::lockedLabel)
      .field("warning", &M::warning)
      .field("image2D", &M::image2D)
      .field("descriptionPanel", &M::descriptionPanel)
      .field("description", &M::description)
      .field("descriptionButton", &M::descriptionButton)
      .field("buyWarning", &M::buyWarning)
      .field("buyText", &M::buyText)
      .field("buttonSound", &M::buttonSound)
      .field("windowSound", &M::windowSound)
      .field("popUpSound", &M::popUpSound)
      .field("currentItem", &M::currentItem)
      .op("right", &M::right)
      .op("left", &M::left)
      .op("buyItem", &M::buyItem)
      .op("doBuy", &M::doBuy)
      .op("dontBuy", &M::dontBuy)
      .op("showDescription", &M::showDescription)
      .op("hideDescription", &M::hideDescription)
      .op("play", &M::play)
      .op("Back", &M::Back)
      .op("updateVersion", &M::updateVersion);
}

}  // namespace mm
