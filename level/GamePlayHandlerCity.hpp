#pragma once
// The flow around a level in the play scene: start at normal speed, pause and resume (with
// the sounds of the car or bus in use), the level-complete and level-fail panels, the unlock
// rule on "count1", the level reward and the buttons that leave the level. Each operation
// acts whenever it is called; none checks the current state.
//
// Combat (the attack buttons): Shoot and Release hold the fire button; while it is held the
// per-frame step fires with the first active form, robot, car, bus, helicopter (none active,
// as during a transformation: nothing). Launcher fires the helicopter's missiles (launcher 2).
// KickAttack turns the kick collider (ThirdPesonPlayer's child 1) on for 1 s and plays
// "Kick"; AttackSpecial plays "SpecialAttack" and turns the special-attack collider (child 0)
// on until SpecialAttackEffect, 2.5 s later, spawns the death effect and `roadEffect` at the
// robot (the ground mark goes 2 s after) and turns it off again.
#include "engine/core/behaviour.hpp"
#include "engine/data/template.hpp"
#include "state/GamePlayHandlerCityStatics.hpp"

namespace mm {

class AudioSource;
class Collider;
class WeaponController;

class GamePlayHandlerCity : public Behaviour, public GamePlayHandlerCityStatics {
 public:
  // Scene settings, in their declared order.
  Ref<SceneObject> pasuePanel;
  Ref<SceneObject> levelCompletePanel;
  Ref<SceneObject> levelFailPanel;
  Ref<AudioSource> YeahSound;      // played when the goal is reached
  Ref<AudioSource> FailSound;      // played when the player dies
  Ref<AudioSource> CheeringSound;  // played when the goal is reached
  Ref<SceneObject> Loading;        // overlay shown just before a play or selection scene loads
  Ref<SceneObject> LevelupEffect;  // shown with the level-complete panel
  bool isPressed = false;          // fire button held (combat)
  Template roadEffect;             // ground effect of the special attack (combat)

  void start() override;
  void update() override;  // the fire step, every frame whatever the time scale

  void PasueBtn();
  void ResumeBtn();
  void MainMenuButton();
  void LevelComplete();
  void LevelFail();
  void LevelRetry();
  void LevelCompleteHomeButton();
  void LevelCompleteRestartButton();
  void NextLevel();

  void Shoot();
  void Release();
  void Launcher();
  void KickAttack();
  void DisableKickingCollider();
  void AttackSpecial();
  void SpecialAttackEffect();

  static void describe(TypeBuilder<GamePlayHandlerCity>& t);

 private:
  enum class VehicleSounds { Stop, Play };
  // Stops or plays the seven sources of the active car's or bus's "All Audio Sources".
  void vehicle_sounds(VehicleSounds what, const char* caller);
  void vehicle_sound(std::size_t child, VehicleSounds what, const char* caller);
  void pay_level_reward();
  void leave_with_loading(std::string_view scene);
  // The weapon controller of a form, or null (warned once per form) when it has none.
  WeaponController* weapons_of(SceneObject& form, int form_index);
  // ThirdPesonPlayer's collider child `index`, or null (warned) when it is missing.
  Collider* attack_collider(std::size_t index, const char* caller);
  bool warned_weapons_[4] = {};
};

}  // namespace mm
