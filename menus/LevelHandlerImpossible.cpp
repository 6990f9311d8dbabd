#include "menus/LevelHandlerImpossible.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/kits/ads/ad_service.hpp"
#include "engine/store/store.hpp"
#include "state/keys.hpp"
#include "state/scenes.hpp"

namespace mm {

void LevelHandlerImpossible::start() {
  int unlocked = engine().store().get_int(keys::kCount1);
  // More completed levels than lock images: every lock there is goes.
  int shown = std::min<int>(std::max(unlocked, 0), static_cast<int>(lockImages.size()));
  if (shown < unlocked)
    log().warningf("LevelHandlerImpossible: {} levels completed but only {} lock images", unlocked, lockImages.size());
  for (int i = 0; i < shown; ++i) entry(lockImages, static_cast<std::size_t>(i)).set_active(false);
  request_ad(engine(), AdRequest::HideBannerTopLeft);
  request_ad(engine(), AdRequest::ShowBannerTopRight);
}

void LevelHandlerImpossible::choose(int level) {
  mainloadings->set_active(true);
  if (level == 1) engine().set_time_scale(1);
  engine().load_scene(scenes::kGamePlay);
  // The load takes effect after this frame: the play scene's objects see the new number.
  levelNo1 = level;
}

void LevelHandlerImpossible::PlayUp() {
  engine().set_time_scale(1);
  engine().load_scene(scenes::kGamePlayTwo);
}

void LevelHandlerImpossible::BackToMainMenu() {
  engine().set_time_scale(1);
  mainloadings->set_active(true);
  engine().load_scene(scenes::kMainMenu);
}

void LevelHandlerImpossible::describe(TypeBuilder<LevelHandlerImpossible>& t) {
  using L = LevelHandlerImpossible;
  t.field("mainloadings", &L::mainloadings)
      .field("lockImages", &L::lockImages)
      .op("Level1", &L::Level1)
      .op("Level2", &L::Level2)
      .op("Level3", &L::Level3)
      .op("Level4", &L::Level4)
      .op("Level5", &L::Level5)
      .op("Level6", &L::Level6)
      .op("Level7", &L::Level7)
      .op("Level8", &L::Level8)
      .op("Level9", &L::Level9)
      .op("Level10", &L::Level10)
      .op("PlayUp", &L::PlayUp)
      .op("BackToMainMenu", &L::BackToMainMenu);
}

}  // namespace mm
