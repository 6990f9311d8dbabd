/*
 * Publishes the loader at start, then activates the one object whose place in items equals the
 * shop's stored selection; it switches no other object off, so the rest must already be inactive.
 */
#include "shop/LoadItem.hpp"

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/render/renderer.hpp"
#include "engine/store/store.hpp"
#include "state/keys.hpp"

namespace mm {

void LoadItem::start() {
  Instance = this;
  // managerIndex must equal that of the shop's manager, or another selection is read.
  int selected = engine().store().get_int(keys::selected_item(managerIndex));
  // A selection past the loader's list (a catalogue longer than its items) shows nothing.
  if (selected < 0 || static_cast<std::size_t>(selected) >= items.size()) {
    log().warningf("LoadItem: selection {} has no item object ({} items): none is shown", selected, items.size());
    return;
  }
  // In range by the check above: with 5 items only 0 to 4 get here.
  SceneObject& item = entry(items, static_cast<std::size_t>(selected));
  item.set_active(true);
  log().info(" " + item.name());
}

void LoadItem::describe(TypeBuilder<LoadItem>& t) {
  t.field("managerIndex", &LoadItem::managerIndex)
      .field("itemPosition", &LoadItem::itemPosition)
      .field("items", &LoadItem::items)
      .field("rend", &LoadItem::rend)
      .field("Red", &LoadItem::Red)
      .field("Yellow", &LoadItem::Yellow)
      .field("Green", &LoadItem::Green)
      .field("Turq", &LoadItem::Turq)
      .field("Pink", &LoadItem::Pink)
      .static_field("Instance", &LoadItem::Instance);
}

}  // namespace mm
