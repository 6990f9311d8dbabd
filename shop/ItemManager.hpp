#pragma once
// The garage shop: browses the catalogue one entry at a time (a model on the rotating platform
// in 3-D mode, a picture in 2-D mode), buys a locked entry with coins after a confirmation and
// shows an entry's description. Its state lives in the store: the selection index under
// "selectedItem<managerIndex>" (also the item used in play), one unlock key per entry (its
// itemName) and the coins under `saveCoinsAs`.
//
// Coins equal to the price buy the entry. Buying an entry that is already unlocked or that
// cannot be bought does nothing; the confirmation checks the coins again and never leaves
// them below 0. A stored selection outside the catalogue is brought within it at start.
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "shop/Item.hpp"

namespace mm {

class AudioSource;
class Text;

class ItemManager : public Behaviour {
 public:
  std::vector<Item> items;
  std::string defaultOpenedScene;  // carried in the data; nothing reads it
  bool twoDimensional = false;     // pictures instead of models
  int managerIndex = 0;            // suffix of the selection key
  bool viewFirstItemOnStart = false;
  bool showProgress = false;
  std::string saveCoinsAs;       // the coin key (float)
  float warningDuration = 0.0f;  // s the not-enough-coins warning stays up
  Ref<SceneObject> rotatingPlatform;
  Ref<SceneObject> leftButton;
  Ref<SceneObject> rightButton;
  Ref<Text> itemName;
  Ref<SceneObject> itemLock;
  Ref<Text> itemPrice;
  Ref<Text> coinsLabel;
  Ref<Text> progressLabel;
  Ref<SceneObject> lockedLabel;
  Ref<SceneObject> warning;
  Ref<SceneObject> image2D;
  Ref<SceneObject> descriptionPanel;
  Ref<Text> description;
  Ref<SceneObject> descriptionButton;
  Ref<SceneObject> buyWarning;
  Ref<Text> buyText;
  Ref<AudioSource> buttonSound;
  Ref<AudioSource> windowSound;
  Ref<AudioSource> popUpSound;

  void start() override;
  void update() override;

  void right();
  void left();
  void buyItem();
  void doBuy();
  void dontBuy();
  void showDescription();
  void hideDescription();
  void play();
  void Back();
  void updateVersion();
  Sequence notEnoughCoins();

  // The shown model's copy (3-D mode); none before the first entry is shown.
  const Ref<SceneObject>& current_item() const { return currentItem; }

  static void describe(TypeBuilder<ItemManager>& t);

 private:
  std::string selection_key() const;
  int selection() const;
  // The shown entry; null when the stored index is outside the catalogue.
  const Item* shown() const;
  int unlock_value(const Item& e) const;
  float coins() const;
  // Unlocked already, or never bought with coins: nothing to buy.
  bool not_for_sale(const Item& e) const;
  void show_item(const Item& e);
  void lock_display(const Item& e);
  void show_description_button(const Item& e);
  void browse(int step);

  Ref<SceneObject> currentItem;
};

}  // namespace mm
