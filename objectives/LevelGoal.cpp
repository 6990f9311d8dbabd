/*
 * Hands the shown level's goal to the score counter and ends the level when its time runs out.
 * Either side may come up first: on_enable() pushes the goal to an existing counter, and
 * apply_current() fetches it for a given one.
 */
#include "objectives/LevelGoal.hpp"

#include "enemies/HealthBar.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/widgets.hpp"
#include "objectives/ScoreCount.hpp"
#include "objectives/TimeRequiredScript.hpp"

namespace mm {

void LevelGoal::on_enable() {
  Behaviour::on_enable();
  Instance = this;
  if (ScoreCount* score = ScoreCount::Instance.get()) score->RequiredScore = RequiredScore;
}

void LevelGoal::apply_current(ScoreCount& score) {
  // Instance may still refer to a root that has since been hidden, whose goal must not be applied.
  if (LevelGoal* goal = Instance.get(); goal && goal->object().active_in_hierarchy())
    score.RequiredScore = goal->RequiredScore;
}

void LevelGoal::update() {
  if (TimeLimit <= 0.0f || timed_out_) return;
  const TimeRequiredScript* timer = TimeRequiredScript::instance.get();
  if (!timer || timer->time2 < TimeLimit) return;
  if (ScoreCount::PlayerScore >= RequiredScore) return;  // won, or being cleared
  // Set before the health bar is looked up, so a missing bar is reported once and not every frame.
  timed_out_ = true;
  log().infof("Time is up: {} of {} points", ScoreCount::PlayerScore, RequiredScore);
  HealthBar* health = HealthBar::Instance.get();
  if (!health || !health->HBar) {
    log().warningf("{}: LevelGoal: the time is up but there is no player health bar to empty", object().path());
    return;
  }
  health->HBar->set_fill(0.0f);
}

void LevelGoal::describe(TypeBuilder<LevelGoal>& t) {
  using G = LevelGoal;
  t.field("RequiredScore", &G::RequiredScore).field("TimeLimit", &G::TimeLimit).static_field("Instance", &G::Instance);
}

}  // namespace mm
