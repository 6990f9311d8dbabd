/*
 * Binds the fields of a catalogue entry to their names in the scene data, so that a list of
 * entries can be filled from it.
 */
#include "shop/Item.hpp"

#include "engine/data/registry.hpp"

namespace mm {

void Item::describe(TypeBuilder<Item>& t) {
  // The strings are the names the data uses; renaming a member must leave its string alone.
  t.field("prefab", &Item::prefab)
      .field("sprite", &Item::sprite)
      .field("imageWidth", &Item::imageWidth)
      .field("imageHeight", &Item::imageHeight)
      .field("itemName", &Item::itemName)
      .field("itemPrice", &Item::itemPrice)
      .field("doNotUnlockWithCoins", &Item::doNotUnlockWithCoins)
      .field("loadDefaultScene", &Item::loadDefaultScene)
      .field("loadScene", &Item::loadScene)
      .field("hasDescription", &Item::hasDescription)
      .field("description", &Item::description);
}

}  // namespace mm
