#pragma once
// The objective panel: tells the goal ("0/ 3000") 1.5 s after the level starts; accepting it
// hands the robot its controls, starts the level's action and removes the panel.
#include "engine/core/behaviour.hpp"

namespace mm {

class Text;

class Objective : public Behaviour {
 public:
  Ref<Text> requiredPoints;  // the goal label on the panel

  void start() override;
  void DisplayObjective();
  void Accept();

  static void describe(TypeBuilder<Objective>& t);
};

}  // namespace mm
