#pragma once
// The kill score against the level's goal: shows " score/ goal" every frame and, the first
// time the score reaches the goal, runs the level-up sequence: enemies gone at 1 s (with the
// cheers), control sets off at 2.5 s, the finish figure at 3 s, the level cleared at 8 s.
#include "engine/core/behaviour.hpp"
#include "state/ScoreCountStatics.hpp"

namespace mm {

class Text;

class ScoreCount : public Behaviour, public ScoreCountStatics {
 public:
  int RequiredScore = 0;  // the level's goal; 0 or less is met on the first frame
  Ref<Text> CountScore;   // the counter on screen

  void start() override;
  void update() override;

  Sequence LevelUp();
  void DestroyEnemy();
  void Destroythirdcontrols();
  void LevelClear();

  // " 1500/ 3000" for a score of 1500 and a goal of 3000.
  static std::string counter_text(int score, int goal);

  static void describe(TypeBuilder<ScoreCount>& t);

 private:
  void show_counter();
  void hide_game_panels();
  bool levelling_up_ = false;  // the level-up sequence has been started
};

}  // namespace mm
