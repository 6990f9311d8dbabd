#include "level/GamePlayHandlerCity.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/kits/ads/ad_service.hpp"
#include "engine/store/store.hpp"
#include "shop/AddCoins.hpp"
#include "state/LevelHandlerImpossibleStatics.hpp"
#include "state/keys.hpp"
#include "state/scenes.hpp"
#include "transform/VehicleTransformControl.hpp"

namespace mm {

namespace {
constexpr std::size_t kVehicleSoundCount = 7;  // children 0..6 of the container
constexpr const char* kSoundContainer = "All Audio Sources";
}  // namespace

void GamePlayHandlerCity::start() {
  engine().set_time_scale(1.0);
  Instance = this;
}

// --- pause ---

void GamePlayHandlerCity::vehicle_sound(std::size_t child, VehicleSounds what, const char* caller) {
  // Looked up again for every child: the container found is the active one at that moment.
  SceneObject* container = scene().find(kSoundContainer);
  if (!container) {
    if (child == 0)
      log().warningf("{}: the car or bus is active but no active \"{}\" was found", caller, kSoundContainer);
    return;
  }
  SceneObject* holder = container->child(child);
  AudioSource* source = holder ? holder->get_component<AudioSource>() : nullptr;
  if (!source) {
    log().warningf("{}: \"{}\" child {} has no sound source", caller, container->path(), child);
    return;
  }
  if (what == VehicleSounds::Stop) source->Stop();
  else source->Play();
}

void GamePlayHandlerCity::vehicle_sounds(VehicleSounds what, const char* caller) {
  VehicleTransformControl& vehicles = *VehicleTransformControl::Instance;
  if (vehicles.Car->active_in_hierarchy())
    for (std::size_t i = 0; i < kVehicleSoundCount; ++i) vehicle_sound(i, what, caller);
  if (vehicles.Bus->active_in_hierarchy())
    for (std::size_t i = 0; i < kVehicleSoundCount; ++i) vehicle_sound(i, what, caller);
}

void GamePlayHandlerCity::PasueBtn() {
  engine().set_time_scale(0.0);
  pasuePanel->set_active(true);
  vehicle_sounds(VehicleSounds::Stop, "PasueBtn");
  request_ad(engine(), AdRequest::ShowBannerTopLeft);
  request_ad(engine(), AdRequest::ShowBannerTopRight);
  request_ad(engine(), AdRequest::ShowVideo);
}

void GamePlayHandlerCity::ResumeBtn() {
  engine().set_time_scale(1.0);
  pasuePanel->set_active(false);
  vehicle_sounds(VehicleSounds::Play, "ResumeBtn");
  request_ad(engine(), AdRequest::HideBannerTopLeft);
  request_ad(engine(), AdRequest::HideBannerTopRight);
}

// --- end of the level ---

void GamePlayHandlerCity::LevelComplete() {
  levelCompletePanel->set_active(true);
  LevelupEffect->set_active(true);
  Store& store = engine().store();
  const int unlocked = store.get_int(keys::kCount1);
  store.set_int(keys::kCount1, LevelHandlerImpossibleStatics::levelNo1 > unlocked ? unlocked + 1 : unlocked);
}

void GamePlayHandlerCity::LevelFail() {
  levelFailPanel->set_active(true);
  engine().set_time_scale(0.0);
  request_ad(engine(), AdRequest::ShowBannerTopLeft);
  request_ad(engine(), AdRequest::ShowBannerTopRight);
  request_ad(engine(), AdRequest::ShowVideo);
}

// --- leaving ---

void GamePlayHandlerCity::pay_level_reward() {
  // From the kept key and amount: the adder itself may have been picked up since it started.
  const std::optional<AddCoinsReward>& reward = AddCoins::InstanceReward;
  if (!reward) {
    log().error("level reward: no coin adder (AddCoins) has started, so there is no reward key; nothing was paid");
    return;
  }
  Store& store = engine().store();
  store.set_float(reward->AddTo, store.get_float(reward->AddTo) + reward->amount);
}

void GamePlayHandlerCity::leave_with_loading(std::string_view scene) {
  engine().set_time_scale(1.0);
  Loading->set_active(true);
  engine().load_scene(scene);
}

void GamePlayHandlerCity::MainMenuButton() {
  engine().set_time_scale(1.0);
  engine().load_scene(scenes::kMainMenu);
  request_ad(engine(), AdRequest::HideBannerTopLeft);
  request_ad(engine(), AdRequest::HideBannerTopRight);
}

void GamePlayHandlerCity::LevelRetry() {
  leave_with_loading(scenes::kGamePlay);  // levelNo1 is kept: the same level again
  request_ad(engine(), AdRequest::HideBannerTopLeft);
  request_ad(engine(), AdRequest::HideBannerTopRight);
}

void GamePlayHandlerCity::LevelCompleteHomeButton() {
  pay_level_reward();
  MainMenuButton();
}

void GamePlayHandlerCity::LevelCompleteRestartButton() {
  pay_level_reward();
  leave_with_loading(scenes::kGamePlay);
}

void GamePlayHandlerCity::NextLevel() {
  pay_level_reward();
  // The player picks the next level in level selection, where the unlock rule opened it.
  leave_with_loading(scenes::kLevelSelection);
}

void GamePlayHandlerCity::describe(TypeBuilder<GamePlayHandlerCity>& t) {
  using G = GamePlayHandlerCity;
  t.field("pasuePanel", &G::pasuePanel)
      .field("levelCompletePanel", &G::levelCompletePanel)
      .field("levelFailPanel", &G::levelFailPanel)
      .field("YeahSound", &G::YeahSound)
      .field("FailSound", &G::FailSound)
      .field("CheeringSound", &G::CheeringSound)
      .field("Loading", &G::Loading)
      .field("LevelupEffect", &G::LevelupEffect)
      .field("isPressed", &G::isPressed)
      .field("roadEffect", &G::roadEffect)
      .op("PasueBtn", &G::PasueBtn)
      .op("ResumeBtn", &G::ResumeBtn)
      .op("MainMenuButton", &G::MainMenuButton)
      .op("LevelComplete", &G::LevelComplete)
      .op("LevelFail", &G::LevelFail)
      .op("LevelRetry", &G::LevelRetry)
      .op("LevelCompleteHomeButton", &G::LevelCompleteHomeButton)
      .op("LevelCompleteRestartButton", &G::LevelCompleteRestartButton)
      .op("NextLevel", &G::NextLevel)
      .static_field("Instance", &G::Instance);
}

}  // namespace mm
