/*
 * At start, in the one scene whose name matches, disables the listed behaviours and skips empty
 * references; in other scenes it leaves them as they are.
 */
#include "shop/DisableScriptsInItemScene.hpp"

#include "engine/data/registry.hpp"

namespace mm {

void DisableScriptsInItemScene::start() {
  if (scene().name() != itemSelectionScene) return;
  for (auto& s : scripts)
    if (Behaviour* b = s.get()) b->set_enabled(false);
}

void DisableScriptsInItemScene::describe(TypeBuilder<DisableScriptsInItemScene>& t) {
  t.field("itemSelectionScene", &DisableScriptsInItemScene::itemSelectionScene)
      .field("scripts", &DisableScriptsInItemScene::scripts);
}

}  // namespace mm
