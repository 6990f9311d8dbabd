#include "state/game_state.hpp"

#include "engine/data/registry.hpp"
#include "state/keys.hpp"

namespace mm {

std::string keys::selected_item(int manager) { return "selectedItem" + std::to_string(manager); }
std::string keys::level(int n) { return "Level" + std::to_string(n); }

void register_game_state() {
  auto& r = TypeRegistry::get();
  r.add_static("LevelHandlerImpossible.levelNo1", &LevelHandlerImpossibleStatics::levelNo1);
  r.add_static("ScoreCount.PlayerScore", &ScoreCountStatics::PlayerScore);
  r.add_static("RampMapSelection.RampMap", &RampMapSelectionStatics::RampMap);
  r.add_static("TrackMapSelection.TrackMap", &TrackMapSelectionStatics::TrackMap);
  r.add_static("PlayerScript.isChkPoint", &PlayerScriptStatics::isChkPoint);
  r.add_static("PlayerScript.isStart", &PlayerScriptStatics::isStart);
  r.add_static("PlayerScript.Pos", &PlayerScriptStatics::Pos);
  r.add_static("PlayerScript.Rot", &PlayerScriptStatics::Rot);
  r.add_static("PlayerScript.tempPos", &PlayerScriptStatics::tempPos);
}

}  // namespace mm
