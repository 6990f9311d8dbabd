#pragma once
// The player's health bar and the defeat timeline. The bar is the fill of the image on this
// behaviour's own object (named "HealthBar": aiming enemies drain that image). The first frame
// the fill is 0, the level is lost, in game time from that frame:
//   t = 0   every "Enemy" gone, the character's user input off       (LevelFail)
//   t = 2   the current form explodes and a wreck stands in its place (FailedPlayer)
//   t = 4   the wreck explodes and goes (t = 5 for the helicopter)    (DestroyVehicle1..4)
//   t = 7   the level flow controller's fail panel                    (LevelFailed)
// With no form active at t = 2 (mid-transformation) nothing is wrecked, and the fail panel
// still comes at t = 7.
#include "engine/core/behaviour.hpp"
#include "engine/data/template.hpp"
#include "state/HealthBarStatics.hpp"

namespace mm {

class Image;

class HealthBar : public Behaviour, public HealthBarStatics {
 public:
  // Scene settings, in their declared order.
  Ref<Image> HBar;             // replaced at start by the image on this object
  float TotalHealth = 100.0f;  // an aiming enemy drains 2 / TotalHealth of the bar per second
  Template RobotDeathEffect;   // explosions where the form stood
  Template CarBusDeathEffect;
  Template HelliDeathEffect;

  void start() override;
  void update() override;

  Sequence LevelFail();
  Sequence FailedPlayer();
  void DestroyVehicle1() { destroy_wreck(0); }
  void DestroyVehicle2() { destroy_wreck(1); }
  void DestroyVehicle3() { destroy_wreck(2); }
  void DestroyVehicle4() { destroy_wreck(3); }
  void LevelFailed();
  void DestroyEnemy();

  bool defeated() const { return failing_; }

  static void describe(TypeBuilder<HealthBar>& t);

 private:
  void destroy_wreck(std::size_t index);
  void spawn(const Template& effect, const SceneObject& at, const char* field);
  bool failing_ = false;  // the defeat timeline has been started
};

}  // namespace mm
