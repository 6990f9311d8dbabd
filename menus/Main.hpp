#pragma once
// A second menu variant: a coin label from "Coincount", level buttons unlocked by the keys
// "Level2", "Level3", ... (button j is level j + 2), a character choice, a delayed load of
// "DayGame" behind a loading panel, two store links and quitting. Nothing in the game writes
// the keys it reads, so it only shows what is already stored.
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/sequence.hpp"
#include "state/MainStatics.hpp"

namespace mm {

class Button;
class Text;

class Main : public Behaviour, public MainStatics {
 public:
  // Scene settings, in their declared order.
  Ref<SceneObject> loadingPanl;               // shown before the delayed load
  Ref<SceneObject> BtnNext;                   // shown once a level is selected
  std::vector<Ref<Button>> LevelButtons;      // entry j: the button of level j + 2
  std::vector<Ref<SceneObject>> LevelImages;  // entry j: the lock over LevelButtons[j]
  Ref<Text> Coins;                            // the coin count
  int temp = 0;                               // the coin count read last
  // Bare store addresses that end where an identifier would follow (http or https).
  std::string developerListingPrefix;
  std::string gameListingPrefix;

  void created() override;
  void start() override;

  void Update_Coins();
  void SelectLevel(int level);
  void load();
  Sequence startScene();
  void CharacterSelectFunction(int sellectedNum);
  void MoreGames();
  void RateUs();
  void yes();
  // Buttons of the layout that do nothing.
  void Onplay() {}
  void back1() {}
  void onClickCarSelect() {}
  void onQuit() {}
  void No() {}

  static void describe(TypeBuilder<Main>& t);
};

}  // namespace mm
