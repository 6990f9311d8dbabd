/*
 * On contact, stores 1 under itemName, the value the shop counts as unlocked, then destroys the
 * pickup's object.
 */
#include "shop/UnlockItem.hpp"

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/store/store.hpp"

namespace mm {

void UnlockItem::on_trigger_enter(Collider&) {
  engine().store().set_int(itemName, 1);
  scene().destroy(object());
}

void UnlockItem::describe(TypeBuilder<UnlockItem>& t) { t.field("itemName", &UnlockItem::itemName); }

}  // namespace mm
