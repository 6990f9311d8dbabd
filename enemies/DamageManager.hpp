#pragma once
// An enemy's health. Every "ApplyDamage" from the weapon kit that reaches the enemy while it
// is alive is one hit: it counts its amount off `HP` and costs a fixed 20 points of
// `currentHealth`, shown on the enemy's slider; at 0 or below the enemy dies once: the death
// effect where it stands, the enemy retired to its pool or destroyed, "OnDead" to its own
// behaviours, and 500 on the kill score. Hits after the death (also later hits of the same
// frame, before the deferred removal) are ignored; `HP` going below 0 stops nothing.
//
// The death effect of the enemy health that started last (`Instance`) is the game's generic
// explosion: spawn it with death_effect_at(), which is a no-op when no enemy health has started
// in this scene.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/core/template.hpp"
#include "state/DamageManagerStatics.hpp"

namespace mm {

class Animator;
class EnemyHealthBar;
class Poolable;
struct DamagePack;

class DamageManager : public Behaviour, public DamageManagerStatics {
 public:
  Template Effect;                // the death effect; empty: the enemy dies without one
  int HP = 100;                   // hit points in the weapon kit's damage units; nothing reads it but the log
  Ref<Poolable> objPool;          // the enemy's own pool component, taken when it wakes
  Ref<SceneObject> LatestHit;     // the owner of the last accepted hit
  int maxHealth = 100;            // health at start
  int currentHealth = 0;          // health now
  Ref<EnemyHealthBar> healthbar;  // optional: the slider showing this enemy's health
  Ref<Animator> anim;             // the enemy's own animator, taken at start

  void awake() override;
  void start() override;
  // A retired enemy that its pool hands out again comes back alive at full health.
  void on_enable() override;

  void TakeDamage(int damage);
  void ApplyDamage(const DamagePack& pack);
  void Dead();

  // The enemy has died; later hits are ignored.
  bool dead() const { return dead_; }

  static void describe(TypeBuilder<DamageManager>& t);

 private:
  void reset_health();
  bool dead_ = false;
};

// A copy of the death effect of DamageManager::Instance at a world pose (through the weapon
// kit's pool when the effect is poolable); none when no enemy health has started in this scene
// or it has no effect.
Ref<SceneObject> death_effect_at(Engine& engine, glm::vec3 position, glm::quat rotation);

}  // namespace mm
