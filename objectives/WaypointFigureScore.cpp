#include "objectives/WaypointFigureScore.hpp"

#include "enemies/DamageManager.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/physics.hpp"
#include "state/ScoreCountStatics.hpp"

namespace mm {

namespace {
constexpr int kFigureScore = 500;
constexpr double kEffectDelay = 3.0;   // s of game time from the touch to the effect
constexpr double kDestroyDelay = 0.2;  // s of game time from the effect to the destruction
}  // namespace

void WaypointFigureScore::on_trigger_enter(Collider& other) {
  if (other.object().tag() != "Robot") return;
  ScoreCountStatics::PlayerScore += kFigureScore;
  start_sequence(FigureDestroy());
}

Sequence WaypointFigureScore::FigureDestroy() {
  co_await wait(kEffectDelay);
  death_effect_at(engine(), object().position(), object().rotation());
  co_await wait(kDestroyDelay);
  scene().destroy(object());
}

void WaypointFigureScore::describe(TypeBuilder<WaypointFigureScore>&) {}

}  // namespace mm
