/*
 * Handles the play scene's buttons and level events: the pause, win and fail panels, payment and
 * unlocking at the end of a level, and the attacks of the player's forms. The operations share two
 * things: the engine's time scale, which pausing and failing set to 0 and resuming or leaving sets
 * back to 1, and VehicleTransformControl::Instance, which tells them which forms exist and are
 * active. Fire is a held flag that update reads each frame, while the kick and the special attack
 * switch a collider on at once and rely on a delayed call to switch it off.
 */
#include "level/GamePlayHandlerCity.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/kits/ads/ad_service.hpp"
#include "engine/kits/weapons/weapon_controller.hpp"
#include "engine/physics/physics.hpp"
#include "engine/store/store.hpp"
#include "enemies/DamageManager.hpp"
#include "shop/AddCoins.hpp"
#include "state/LevelHandlerImpossibleStatics.hpp"
#include "state/keys.hpp"
#include "state/scenes.hpp"
#include "transform/RobotCharacter.hpp"
#include "transform/VehicleTransformControl.hpp"

namespace mm {

namespace {
constexpr std::size_t kVehicleSoundCount = 7;  // children 0..6 of the container
constexpr const char* kSoundContainer = "All Audio Sources";

// Combat: ThirdPesonPlayer's children and the fixed timings of the attacks.
constexpr std::size_t kSpecialAttackChild = 0;
constexpr std::size_t kKickChild = 1;
constexpr double kKickSeconds = 1.0;         // the kick collider stays on this long
constexpr double kSpecialEffectDelay = 2.5;  // s from the press to the effect
constexpr double kGroundMarkSeconds = 2.0;   // the ground mark's life
constexpr float kGroundMarkLift = 0.04f;     // m above the robot's feet
constexpr float kGroundMarkPitch = 90.0f;    // degrees about x: the mark lies on the ground
constexpr int kMissileLauncher = 2;          // the helicopter's missile rack
// Indexed by the form number that update and Launcher pass to weapons_of, which also indexes
// warned_weapons_. Keep this order and the one in update alike, or warnings name the wrong form.
constexpr const char* kFormNames[] = {"Robot", "Car", "Bus", "Hellicopter"};
}  // namespace

void GamePlayHandlerCity::start() {
  // PasueBtn and LevelFail leave the engine's time scale at 0, so the scene sets its own speed
  // instead of relying on how it was reached.
  engine().set_time_scale(1.0);
  Instance = this;
}

// --- pause ---

void GamePlayHandlerCity::vehicle_sound(std::size_t child, VehicleSounds what, const char* caller) {
  // Looked up again for every child: the container found is the active one at that moment.
  SceneObject* container = scene().find(kSoundContainer);
  if (!container) {
    // Only child 0 reports a missing container, so one pass over the seven children logs one
    // warning instead of seven.
    if (child == 0)
      log().warningf("{}: the car or bus is active but no active \"{}\" was found", caller, kSoundContainer);
    return;
  }
  SceneObject* holder = container->child(child);
  AudioSource* source = holder ? holder->get_component<AudioSource>() : nullptr;
  // A missing child and a child without an AudioSource end here alike; the loop in vehicle_sounds
  // still goes on to the next child.
  if (!source) {
    log().warningf("{}: \"{}\" child {} has no sound source", caller, container->path(), child);
    return;
  }
  if (what == VehicleSounds::Stop) source->Stop();
  else source->Play();
}

void GamePlayHandlerCity::vehicle_sounds(VehicleSounds what, const char* caller) {
  VehicleTransformControl& vehicles = *VehicleTransformControl::Instance;
  // Car and bus are tested separately. When neither is active, no sound is touched and nothing is
  // logged.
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
  // Unlike LevelFail, this leaves the time scale alone, so the game keeps running behind the
  // panel.
  levelCompletePanel->set_active(true);
  LevelupEffect->set_active(true);
  Store& store = engine().store();
  const int unlocked = store.get_int(keys::kCount1);
  // The unlock count grows by at most one per call, and only when the level played lies beyond it.
  // With 3 stored, finishing level 4 stores 4, while replaying level 2 or 3 writes 3 back
  // unchanged.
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
  // Without a reward there is no key to pay into. The callers are not told and leave the level all
  // the same.
  if (!reward) {
    log().error("level reward: no coin adder (AddCoins) has started, so there is no reward key; nothing was paid");
    return;
  }
  Store& store = engine().store();
  // The reward is added to the stored balance, not written over it: 150 stored and an amount of 50
  // give 200. Each call pays again, so a button must reach this once per exit.
  store.set_float(reward->AddTo, store.get_float(reward->AddTo) + reward->amount);
}

void GamePlayHandlerCity::leave_with_loading(std::string_view scene) {
  // The level may have been frozen at 0 by a pause or a fail, so normal speed is restored before
  // the next scene is requested.
  engine().set_time_scale(1.0);
  Loading->set_active(true);
  engine().load_scene(scene);
}

// Leaves without the Loading overlay and takes down the two banners that pausing or failing put
// up. It pays nothing; the level-complete buttons do that themselves.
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
  // Paid before leaving; the rest of the exit, hiding the banners included, is left to
  // MainMenuButton.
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

// --- combat ---

void GamePlayHandlerCity::Shoot() { isPressed = true; }

void GamePlayHandlerCity::Release() { isPressed = false; }

WeaponController* GamePlayHandlerCity::weapons_of(SceneObject& form, int form_index) {
  WeaponController* weapons = form.get_component<WeaponController>();
  // update asks for the controller on each frame while fire is held, so without the flag a form
  // lacking one would fill the log. The flag silences only the warning: the lookup is repeated on
  // every call, and a controller added later is found.
  if (!weapons && !warned_weapons_[form_index]) {
    log().warningf("{}: the {} ('{}') has no WeaponController; it cannot fire", object().path(), kFormNames[form_index],
                   form.path());
    warned_weapons_[form_index] = true;
  }
  return weapons;
}

void GamePlayHandlerCity::update() {
  if (!isPressed) return;
  VehicleTransformControl* forms = VehicleTransformControl::Instance.get();
  if (!forms) return;
  // The order sets the priority when several forms are active, and the position is the form number
  // used for names and warnings.
  SceneObject* order[] = {forms->Robot.get(), forms->Car.get(), forms->Bus.get(), forms->Hellicopter.get()};
  for (int i = 0; i < 4; ++i) {
    SceneObject* form = order[i];
    if (!form || !form->active_in_hierarchy()) continue;
    if (WeaponController* weapons = weapons_of(*form, i)) {
      // The robot fires launchers 0 and 1 only; the other forms fire their current weapon as well,
      // before those two.
      if (i == 0) {
        weapons->LaunchWeapon(0);
        weapons->LaunchWeapon(1);
      } else {
        weapons->LaunchWeapon();  // the current weapon
        weapons->LaunchWeapon(0);
        weapons->LaunchWeapon(1);
      }
    }
    // This stands outside the weapon test, so an active form without a controller also ends the
    // search. If the robot is active but unarmed, an active car does not fire in its place.
    return;  // only the first active form fires
  }
}

void GamePlayHandlerCity::Launcher() {
  VehicleTransformControl* forms = VehicleTransformControl::Instance.get();
  SceneObject* heli = forms ? forms->Hellicopter.get() : nullptr;
  if (!heli) {
    log().warningf("Launcher: no transformation controller with a Hellicopter has started; no missile");
    return;
  }
  // 3 is the helicopter's place in kFormNames, so this call shares its warn-once flag with update.
  if (WeaponController* weapons = weapons_of(*heli, 3)) weapons->LaunchWeapon(kMissileLauncher);
}

// Each link from the controller to the collider may be missing, and a null is carried down to the
// single warning at the end. The collider is found by child position, so reordering
// ThirdPesonPlayer's children would make the attacks switch the wrong ones.
Collider* GamePlayHandlerCity::attack_collider(std::size_t index, const char* caller) {
  VehicleTransformControl* forms = VehicleTransformControl::Instance.get();
  SceneObject* player = forms ? forms->ThirdPesonPlayer.get() : nullptr;
  SceneObject* holder = player ? player->child(index) : nullptr;
  Collider* collider = holder ? holder->get_component<Collider>() : nullptr;
  if (!collider)
    log().warningf("{}: ThirdPesonPlayer {} has no child {} with a collider", caller,
                   player ? "'" + player->path() + "'" : std::string("(no transformation controller)"), index);
  return collider;
}

void GamePlayHandlerCity::KickAttack() {
  // Collider and animation do not depend on each other: if one is missing, the other still acts,
  // and the switch-off is scheduled in any case.
  if (Collider* kick = attack_collider(kKickChild, "KickAttack")) kick->set_enabled(true);
  if (RobotCharacter* robot = RobotCharacter::Instance.get()) robot->Kicking();
  else log().warning("KickAttack: no robot character (RobotCharacter) has woken; no kick is played");
  call_later(&GamePlayHandlerCity::DisableKickingCollider, kKickSeconds);
}

void GamePlayHandlerCity::DisableKickingCollider() {
  if (Collider* kick = attack_collider(kKickChild, "DisableKickingCollider")) kick->set_enabled(false);
}

void GamePlayHandlerCity::AttackSpecial() {
  if (RobotCharacter* robot = RobotCharacter::Instance.get()) robot->SpecialAttack();
  else log().warning("AttackSpecial: no robot character (RobotCharacter) has woken; no special attack is played");
  if (Collider* special = attack_collider(kSpecialAttackChild, "AttackSpecial")) special->set_enabled(true);
  // Scheduled even when the robot or the collider was missing; the delayed call looks up what it
  // needs afresh and gives its own warnings.
  call_later(&GamePlayHandlerCity::SpecialAttackEffect, kSpecialEffectDelay);
}

void GamePlayHandlerCity::SpecialAttackEffect() {
  VehicleTransformControl* forms = VehicleTransformControl::Instance.get();
  SceneObject* robot = forms ? forms->Robot.get() : nullptr;
  if (robot) {
    // Read when the effect fires, so the explosion and the mark appear where the robot is by then,
    // not where the button was pressed.
    const glm::vec3 at = robot->position();
    if (!death_effect_at(engine(), at, robot->rotation()))
      log().warning(
          "SpecialAttackEffect: no enemy health (DamageManager) with a death effect has started in this "
          "scene; the special attack shows no explosion");
    if (roadEffect.empty()) {
      log().warningf("{}: GamePlayHandlerCity.roadEffect is empty; the special attack leaves no ground mark",
                     object().path());
    } else {
      // glm builds this quaternion from Euler angles in radians, so 90 degrees becomes about
      // 1.571. The robot's own rotation is left out, so the mark does not turn with it.
      const glm::quat flat = glm::quat(glm::radians(glm::vec3(kGroundMarkPitch, 0.0f, 0.0f)));
      // The lift raises the mark just above the robot's position: a robot at height 2 gets it at
      // 2.04. A null result means there is nothing to remove later.
      if (Ref<SceneObject> mark = engine().instantiate(roadEffect, at + glm::vec3(0.0f, kGroundMarkLift, 0.0f), flat))
        scene().destroy(*mark, kGroundMarkSeconds);
    }
  } else {
    log().warning("SpecialAttackEffect: no transformation controller with a Robot has started; no effect");
  }
  // Kept outside the branches above so that the collider goes off even when no robot, explosion or
  // mark could be found; otherwise it would stay on after the attack.
  if (Collider* special = attack_collider(kSpecialAttackChild, "SpecialAttackEffect")) special->set_enabled(false);
}

void GamePlayHandlerCity::describe(TypeBuilder<GamePlayHandlerCity>& t) {
  using G = GamePlayHandlerCity;
  // The strings are the names the registry holds for these members, odd spellings included.
  // Changing one breaks whatever data still uses the old name.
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
      .op("Shoot", &G::Shoot)
      .op("Release", &G::Release)
      .op("Launcher", &G::Launcher)
      .op("KickAttack", &G::KickAttack)
      .op("DisableKickingCollider", &G::DisableKickingCollider)
      .op("AttackSpecial", &G::AttackSpecial)
      .op("SpecialAttackEffect", &G::SpecialAttackEffect)
      .static_field("Instance", &G::Instance);
}

}  // namespace mm
