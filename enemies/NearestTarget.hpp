#pragma once
// The nearest-target search the aiming, chasing and wandering enemies share. It runs in a frame
// in which the enemy has no target and reads and writes the enemy's own fields:
//   TargetTag (tags, searched in list order), Distance (m), target, indexWeapon, timeAIattack,
//   weapon (may be none).
// For each tag the best distance starts again at Distance, so an object of a later tag replaces
// the target of an earlier one whenever it is nearer than Distance; within one tag the nearest
// wins and, on equal distances, the earlier in the list stays. Each time a target is taken,
// indexWeapon becomes a random weapon of the controller (when there is one) and timeAIattack the
// game time. The target finder's lists are refreshed once a frame, so this costs no lookup by
// tag beyond its list and allocates nothing; its first request for a tag answers empty.
#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/kits/weapons/target_finder.hpp"
#include "engine/kits/weapons/weapon_controller.hpp"

namespace mm {

template <class Enemy>
void nearest_target_search(Enemy& e) {
  const glm::vec3 own = e.object().position();
  for (const auto& tag : e.TargetTag) {
    const TargetList& found = targets_of(e.engine(), tag);
    if (found.empty()) continue;
    float best = e.Distance;
    for (const Ref<SceneObject>& entry : found) {
      SceneObject* o = entry.get();
      if (!o) continue;
      const float d = glm::distance(o->position(), own);
      if (d < best) {
        e.target = entry;
        if (WeaponController* w = e.weapon.get()) e.indexWeapon = e.random().range(0, w->weapon_count());
        e.timeAIattack = static_cast<float>(e.time().time);
        best = d;
      }
    }
  }
}

}  // namespace mm
