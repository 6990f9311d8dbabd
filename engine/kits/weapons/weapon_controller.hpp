#pragma once
// A weapon controller: an object's ordered list of launchers (usually on its children) and the
// index of its current weapon. Enemies and the player's forms fire through it by index.
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/kits/weapons/weapon_launcher.hpp"

namespace mm {

class WeaponController : public Behaviour {
 public:
  // In weapon order. Left empty in the scene, it is filled with the launchers on this object
  // and its children, in scene order, when the controller is created or wakes.
  std::vector<Ref<WeaponLauncher>> launchers;
  int current_weapon = 0;

  // Asks launcher `index` to shoot (it fires when its rate and rounds allow). An index outside
  // the list, or an entry that reads as none, does nothing; the first such request of each
  // controller writes one warning.
  void LaunchWeapon(int index);
  void LaunchWeapon() { LaunchWeapon(current_weapon); }
  void Fire() { LaunchWeapon(current_weapon); }
  void SwitchWeapon(int index);  // outside the list: nothing (and the one warning)
  int weapon_count() const { return static_cast<int>(launchers.size()); }
  WeaponLauncher* launcher(int index) const;

  void created() override { collect(); }
  void awake() override { collect(); }
  static void describe(TypeBuilder<WeaponController>& t);

 private:
  void collect();
  void refuse(int index, const char* what);
  bool warned_ = false;
};

}  // namespace mm
