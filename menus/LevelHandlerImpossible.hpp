#pragma once
// The level-selection screen: hides one lock image per completed level, and its level buttons
// record the chosen level and load the play scene. The loading panel comes up first and the
// load is requested once it has been on screen for a moment (a load replaces the scene before
// the frame is drawn, so a panel shown and loaded in the same frame would never be seen).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/sequence.hpp"
#include "state/LevelHandlerImpossibleStatics.hpp"

namespace mm {

class LevelHandlerImpossible : public Behaviour, public LevelHandlerImpossibleStatics {
 public:
  Ref<SceneObject> mainloadings;             // shown while the next scene loads
  std::vector<Ref<SceneObject>> lockImages;  // entry i locks level i + 2

  void start() override;
  void Level1() { choose(1); }
  void Level2() { choose(2); }
  void Level3() { choose(3); }
  void Level4() { choose(4); }
  void Level5() { choose(5); }
  void Level6() { choose(6); }
  void Level7() { choose(7); }
  void Level8() { choose(8); }
  void Level9() { choose(9); }
  void Level10() { choose(10); }
  void PlayUp();
  void BackToMainMenu();

  static void describe(TypeBuilder<LevelHandlerImpossible>& t);

 private:
  void choose(int level);
  // Shows `mainloadings`, then requests the load of `scene` once it has been drawn.
  void load_behind_panel(std::string_view scene);
  Sequence load_when_shown(std::string scene);

  bool loading_ = false;  // a load behind the panel is under way
};

}  // namespace mm
