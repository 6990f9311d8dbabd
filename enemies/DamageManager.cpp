/*
 * Keeps an enemy's health and carries out its death. The health is filled in start and again in
 * on_enable after a death; a hit arrives through ApplyDamage, which lowers it by way of TakeDamage
 * and calls Dead once it has run out. The flag dead_ ties these together: Dead sets it,
 * ApplyDamage and Dead return early on it, and on_enable clears it for reuse.
 */
#include "enemies/DamageManager.hpp"

#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/kits/weapons/damage.hpp"
#include "engine/kits/weapons/object_pool.hpp"
#include "enemies/EnemyHealthBar.hpp"
#include "state/ScoreCountStatics.hpp"

namespace mm {

namespace {
constexpr int kHitCost = 20;     // health points every accepted hit takes, whatever its amount
constexpr int kKillScore = 500;  // added to the kill score per death
constexpr const char* kOnDead = "OnDead";
}  // namespace

void DamageManager::awake() { objPool = object().get_component<Poolable>(); }

void DamageManager::reset_health() {
  currentHealth = maxHealth;
  if (EnemyHealthBar* bar = healthbar.get()) bar->SetMaxHealth(maxHealth);
}

void DamageManager::start() {
  Instance = this;
  reset_health();
  anim = object().get_component<Animator>();
}

void DamageManager::on_enable() {
  // On a first enabling dead_ is still false, so nothing is refilled here and start does the
  // filling.
  if (!dead_) return;
  dead_ = false;
  reset_health();
}

void DamageManager::TakeDamage(int damage) {
  currentHealth -= damage;
  if (EnemyHealthBar* bar = healthbar.get()) bar->SetHealth(currentHealth);
}

void DamageManager::ApplyDamage(const DamagePack& pack) {
  if (dead_) return;
  // The kit's amounts are floats; HP counts whole units, as the enemy's own data does.
  HP -= static_cast<int>(std::lround(pack.amount));
  LatestHit = pack.owner;
  // From a maximum of 100, five hits leave 80, 60, 40, 20 and 0, and the fifth goes on to Dead.
  // TakeDamage called on its own can bring the health below 0 without a death; the next hit then
  // skips the subtraction and kills at once.
  if (currentHealth >= 0) {
    TakeDamage(kHitCost);
    if (currentHealth > 0) return;
  }
  Dead();
}

void DamageManager::Dead() {
  if (dead_) return;
  dead_ = true;  // first: whatever the steps below set off, this enemy dies only once
  SceneObject& self = object();
  if (!Effect.empty()) spawn_object(engine(), Effect, self.position(), self.rotation());
  if (objPool) {
    retire_object(self);
  } else {
    scene().destroy(self);
  }
  send_message(self, kOnDead);
  ScoreCountStatics::PlayerScore += kKillScore;
}

Ref<SceneObject> death_effect_at(Engine& engine, glm::vec3 position, glm::quat rotation) {
  DamageManager* health = DamageManager::Instance.get();
  if (!health || health->Effect.empty()) return {};
  return spawn_object(engine, health->Effect, position, rotation);
}

void DamageManager::describe(TypeBuilder<DamageManager>& t) {
  using D = DamageManager;
  t.field("Effect", &D::Effect)
      .field("HP", &D::HP)
      .field("objPool", &D::objPool)
      .field("LatestHit", &D::LatestHit)
      .field("maxHealth", &D::maxHealth)
      .field("currentHealth", &D::currentHealth)
      .field("healthbar", &D::healthbar)
      .field("anim", &D::anim)
      .op("Dead", &D::Dead)
      .op("TakeDamage", &D::TakeDamage)
      .message(kApplyDamage, &D::ApplyDamage)
      .static_field("Instance", &D::Instance);
}

}  // namespace mm
