#include "enemies/ChasePlayer.hpp"

#include "enemies/DamageManager.hpp"
#include "enemies/EnemySteps.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/physics.hpp"
#include "state/ScoreCountStatics.hpp"

namespace mm {

namespace {

constexpr float kWakeDistance = 50.0f;  // m, straight line: dormant at or beyond this
constexpr double kDoomDelay = 3.0;      // s of game time from the touch to the effect
constexpr double kEffectDelay = 0.2;    // s of game time from the effect to the destruction
constexpr int kKillScore = 500;

}  // namespace

void ChasePlayer::start() {
  anim = object().get_component<Animator>();
  weapon = object().get_component<WeaponController>();
  players_ = enemy_steps::player_list(engine());
}

void ChasePlayer::fixed_update() { enemy_steps::refresh_player(player, players_); }

void ChasePlayer::update() { enemy_steps::chase_frame(*this, kWakeDistance); }

void ChasePlayer::on_trigger_enter(Collider& other) {
  if (other.object().tag() == "Robot") start_sequence(SpecialDestroy());
}

Sequence ChasePlayer::SpecialDestroy() {
  co_await wait(kDoomDelay);
  death_effect_at(engine(), object().position(), object().rotation());
  co_await wait(kEffectDelay);
  // Two touches in one physics step bring two sequences here in the same frame, before the
  // destruction at the end of it ends the second: the enemy is paid for once.
  if (!scored_) {
    scored_ = true;
    ScoreCountStatics::PlayerScore += kKillScore;
  }
  scene().destroy(object());
}

void ChasePlayer::describe(TypeBuilder<ChasePlayer>& t) {
  using C = ChasePlayer;
  t.field("player", &C::player)
      .field("anim", &C::anim)
      .field("TargetTag", &C::TargetTag)
      .field("Distance", &C::Distance)
      .field("indexWeapon", &C::indexWeapon)
      .field("target", &C::target)
      .field("weapon", &C::weapon)
      .field("timeAIattack", &C::timeAIattack);
}

}  // namespace mm
