#pragma once
// One level's goal and time, on that level's root, so that each level carries its own in the
// scene data. While the root is shown its goal is the kill score's goal: handed over the moment
// the root is shown, or taken by the score counter when it starts later. A level still short of its goal when the
// level timer reaches `TimeLimit` is lost as a defeat is: the player's health bar is emptied,
// so the usual defeat timeline and fail panel follow.
#include "engine/core/behaviour.hpp"
#include "state/LevelGoalStatics.hpp"

namespace mm {

class ScoreCount;

class LevelGoal : public Behaviour, public LevelGoalStatics {
 public:
  int RequiredScore = 3000;  // kill score that wins the level
  float TimeLimit = 0.0f;    // s on the level timer; 0 or less: no limit

  void on_enable() override;
  void update() override;

  // Gives `score` the goal of the level shown now, if a level root with a goal is live.
  static void apply_current(ScoreCount& score);

  bool timed_out() const { return timed_out_; }

  static void describe(TypeBuilder<LevelGoal>& t);

 private:
  bool timed_out_ = false;
};

}  // namespace mm
