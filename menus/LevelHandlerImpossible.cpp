#include "menus/LevelHandlerImpossible.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/kits/ads/ad_service.hpp"
#include "engine/store/store.hpp"
#include "state/keys.hpp"
#include "state/scenes.hpp"

namespace mm {

namespace {
// Seconds of real frame time the loading panel shows before the load is asked for: its bar
// visibly moves and its title types a few letters; the window then keeps that picture while
// the next scene is built. Real time, so a paused game (time scale 0) still moves on.
constexpr double kPanelShown = 0.4;
constexpr int kPanelFrames = 2;  // at least this many frames drawn with the panel
}  // namespace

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
  if (level == 1) engine().set_time_scale(1);
  // Recorded now, before the load: the play scene's objects see the new number when created.
  levelNo1 = level;
  load_behind_panel(scenes::kGamePlay);
}

void LevelHandlerImpossible::load_behind_panel(std::string_view scene) {
  if (loading_) return;  // one load at a time: a second tap under the panel changes nothing
  loading_ = true;
  if (mainloadings) mainloadings->set_active(true);
  start_sequence(load_when_shown(std::string(scene)));
}

Sequence LevelHandlerImpossible::load_when_shown(std::string scene) {
  double shown = 0.0;
  for (int frame = 0; frame < kPanelFrames || shown < kPanelShown; ++frame) {
    co_await next_frame();
    shown += engine().time().unscaled_delta;
  }
  engine().load_scene(scene);
}

void LevelHandlerImpossible::PlayUp() {
  engine().set_time_scale(1);
  engine().load_scene(scenes::kGamePlayTwo);
}

void LevelHandlerImpossible::BackToMainMenu() {
  engine().set_time_scale(1);
  load_behind_panel(scenes::kMainMenu);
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
