/*
 * Describes the damage record's fields and delivers it as a message. The pack travels inside a
 * std::any, so receivers work on a copy.
 */
#include "engine/kits/weapons/damage.hpp"

#include <any>

#include "engine/data/registry.hpp"

namespace mm {

void DamagePack::describe(TypeBuilder<DamagePack>& t) {
  t.field("amount", &DamagePack::amount)
      .field("owner", &DamagePack::owner)
      .field("point", &DamagePack::point)
      .field("direction", &DamagePack::direction);
}

int apply_damage(SceneObject& target, const DamagePack& pack) {
  return send_message(target, kApplyDamage, std::any(pack));
}

}  // namespace mm
