/*
 * Registers plain game-wide values under "Class.member" names by passing their addresses, so a
 * name leads to the same variable the C++ code uses. References such as Instance are not added
 * here; AddCoins and LoadItem bind theirs in describe().
 */
#include "state/game_state.hpp"

#include "engine/data/registry.hpp"
#include "state/LevelHandlerImpossibleStatics.hpp"
#include "state/MainStatics.hpp"
#include "state/PlayerScriptStatics.hpp"
#include "state/RampMapSelectionStatics.hpp"
#include "state/ScoreCountStatics.hpp"
#include "state/TrackMapSelectionStatics.hpp"

namespace mm {

void register_game_state() {
  auto& r = TypeRegistry::get();
  r.add_static("LevelHandlerImpossible.levelNo1", &LevelHandlerImpossibleStatics::levelNo1);
  r.add_static("Main.PlayerNum", &MainStatics::PlayerNum);
  r.add_static("RampMapSelection.RampMap", &RampMapSelectionStatics::RampMap);
  r.add_static("TrackMapSelection.TrackMap", &TrackMapSelectionStatics::TrackMap);
  r.add_static("ScoreCount.PlayerScore", &ScoreCountStatics::PlayerScore);
  // These two flags and the respawn position and rotation form one checkpoint state.
  r.add_static("PlayerScript.isChkPoint", &PlayerScriptStatics::isChkPoint);
  r.add_static("PlayerScript.isStart", &PlayerScriptStatics::isStart);
  r.add_static("PlayerScript.Pos", &PlayerScriptStatics::Pos);
  r.add_static("PlayerScript.Rot", &PlayerScriptStatics::Rot);
}

}  // namespace mm
