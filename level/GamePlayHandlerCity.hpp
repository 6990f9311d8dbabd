#pragma once
// The flow around a level in the play scene: start at normal speed, pause and resume (with
// the sounds of the car or bus in use), the level-complete and level-fail panels, the unlock
// rule on "count1", the level reward and the buttons that leave the level. Each operation
// acts whenever it is called; none checks the current state.
#include "engine/core/behaviour.hpp"
#include "engine/data/template.hpp"
#include "state/GamePlayHandlerCityStatics.hpp"

namespace mm {

class AudioSource;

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

  void PasueBtn();
  void ResumeBtn();
  void MainMenuButton();
  void LevelComplete();
  void LevelFail();
  void LevelRetry();
  void LevelCompleteHomeButton();
  void LevelCompleteRestartButton();
  void NextLevel();

  static void describe(TypeBuilder<GamePlayHandlerCity>& t);

 private:
  enum class VehicleSounds { Stop, Play };
  // Stops or plays the seven sources of the active car's or bus's "All Audio Sources".
  void vehicle_sounds(VehicleSounds what, const char* caller);
  void vehicle_sound(std::size_t child, VehicleSounds what, const char* caller);
  void pay_level_reward();
  void leave_with_loading(std::string_view scene);
};

}  // namespace mm
