/*
 * Shows one of ten level roots and, once the objective is accepted, sets that level going. The
 * level number is copied into var on creation, and the later steps read that copy. Accepting
 * releases the enemies at once, while a vehicle level's transformation runs as a sequence that
 * acts after a delay.
 */
#include "level/LoadLevel.hpp"

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/kits/ads/ad_service.hpp"
#include "state/LevelHandlerImpossibleStatics.hpp"
#include "state/ScoreCountStatics.hpp"
#include "transform/VehicleTransformControl.hpp"

namespace mm {

namespace {
constexpr double kVehicleDelay = 0.5;  // s of game time between accepting and transforming
constexpr int kLevels = 10;
}  // namespace

void LoadLevel::created() { var = LevelHandlerImpossibleStatics::levelNo1; }

void LoadLevel::start() {
  CityEnvironment->set_active(true);
  request_ad(engine(), AdRequest::HideBannerTopLeft);
  request_ad(engine(), AdRequest::HideBannerTopRight);
  LevelSelections();
  engine().set_time_scale(1.0);
  instance = this;
  ScoreCountStatics::PlayerScore = 0;
}

Ref<SceneObject>* LoadLevel::root(int level) {
  Ref<SceneObject>* roots[kLevels] = {&level1, &level2, &level3, &level4, &level5,
                                      &level6, &level7, &level8, &level9, &level10};
  // Levels count from 1 and the array from 0, so level 10 is roots[9]; 0 or 11 gives null.
  return level >= 1 && level <= kLevels ? roots[level - 1] : nullptr;
}

void LoadLevel::LevelSelections() {
  // All roots go off first, so one left active in the scene cannot show beside the chosen level.
  // With var 0 they all stay off.
  for (int level = 1; level <= kLevels; ++level) (*root(level))->set_active(false);
  if (Ref<SceneObject>* chosen = root(var)) {
    (*chosen)->set_active(true);
    engine().set_time_scale(1.0);
  }
}

void LoadLevel::release_enemies(int level) {
  // Level 0 would wrap to a huge index and fail the size test. With 8 entries, level 9 gives index
  // 8 and only a warning.
  const auto index = static_cast<std::size_t>(level - 1);
  if (index >= LevelEnemy.size() || !LevelEnemy[index]) {
    log().warningf("LevelLoadingAccept: LoadLevel on '{}' has no enemy group for level {} ({} entries)",
                   object().path(), level, LevelEnemy.size());
    return;
  }
  LevelEnemy[index]->set_active(true);
}

void LoadLevel::LevelLoadingAccept() {
  if (var < 1 || var > kLevels) return;
  // The sequences wait in game time, so a time scale left at 0 would hold the transformation back
  // for good.
  engine().set_time_scale(1.0);
  switch (var) {
    case 2: start_sequence(CarVehicleLoad()); break;
    case 3:
    case 10: start_sequence(BusVehicleLoad()); break;
    case 5: start_sequence(HelliVehicleLoad()); break;
    default: break;
  }
  release_enemies(var);
}

Sequence LoadLevel::CarVehicleLoad() {
  co_await wait(kVehicleDelay);
  // Instance is read after the wait, so the controller must exist then, not when the sequence is
  // started.
  VehicleTransformControl::Instance->CarActive();
}

Sequence LoadLevel::BusVehicleLoad() {
  co_await wait(kVehicleDelay);
  VehicleTransformControl::Instance->BusActive();
}

Sequence LoadLevel::HelliVehicleLoad() {
  co_await wait(kVehicleDelay);
  VehicleTransformControl::Instance->HellicopterActive();
}

void LoadLevel::describe(TypeBuilder<LoadLevel>& t) {
  using L = LoadLevel;
  t.field("var", &L::var)
      .field("CityEnvironment", &L::CityEnvironment)
      .field("level1", &L::level1)
      .field("level2", &L::level2)
      .field("level3", &L::level3)
      .field("level4", &L::level4)
      .field("level5", &L::level5)
      .field("level6", &L::level6)
      .field("level7", &L::level7)
      .field("level8", &L::level8)
      .field("level9", &L::level9)
      .field("level10", &L::level10)
      .field("LevelEnemy", &L::LevelEnemy)
      .op("LevelSelections", &L::LevelSelections)
      .op("LevelLoadingAccept", &L::LevelLoadingAccept)
      .static_field("instance", &L::instance);
}

}  // namespace mm
