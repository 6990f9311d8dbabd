/*
 * Keeps an indexed list of launchers and turns requests by index into Shoot() calls. The list is
 * set from outside or, when empty, gathered by a walk over the object's hierarchy. launcher()
 * yields null for an index it cannot serve, and refuse() reports the first failure and stays quiet
 * afterwards.
 */
#include "engine/kits/weapons/weapon_controller.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/data/registry.hpp"

namespace mm {

namespace {

void gather(SceneObject& o, std::vector<Ref<WeaponLauncher>>& out) {
  for (const auto& c : o.components())
    if (auto* l = dynamic_cast<WeaponLauncher*>(c.get())) out.emplace_back(l);
  for (SceneObject* child : o.children()) gather(*child, out);
}

}  // namespace

void WeaponController::collect() {
  // Runs from both created() and awake(): a list that has entries is kept, so a hand-set order
  // survives and the second call adds no duplicates.
  if (launchers.empty()) gather(object(), launchers);
}

WeaponLauncher* WeaponController::launcher(int index) const {
  if (index < 0 || index >= weapon_count()) return nullptr;
  return launchers[static_cast<std::size_t>(index)].get();
}

void WeaponController::LaunchWeapon(int index) {
  if (WeaponLauncher* l = launcher(index)) {
    l->Shoot();
    return;
  }
  refuse(index, "fire");
}

void WeaponController::SwitchWeapon(int index) {
  if (index >= 0 && index < weapon_count()) {
    current_weapon = index;
    return;
  }
  refuse(index, "switch to");
}

void WeaponController::refuse(int index, const char* what) {
  if (warned_) return;
  warned_ = true;
  // An index inside the list arrives here only from LaunchWeapon(), when its entry reads as null;
  // SwitchWeapon() accepts such an index.
  bool inside = index >= 0 && index < weapon_count();
  log().warningf(
      "{}: WeaponController cannot {} weapon {}: {} (it has {} launchers; later requests "
      "like this are ignored silently)",
      object().path(), what, index, inside ? "that launcher is gone" : "no such index", weapon_count());
}

void WeaponController::describe(TypeBuilder<WeaponController>& t) {
  t.field("launchers", &WeaponController::launchers)
      .field("current_weapon", &WeaponController::current_weapon)
      .op("LaunchWeapon", static_cast<void (WeaponController::*)(int)>(&WeaponController::LaunchWeapon))
      .op("Fire", &WeaponController::Fire)
      .op("SwitchWeapon", &WeaponController::SwitchWeapon);
}

}  // namespace mm
