#include "app/game_types.hpp"

#include "enemies/ChasePlayer.hpp"
#include "enemies/DamageManager.hpp"
#include "enemies/EnemyHealthBar.hpp"
#include "enemies/MoveRandomly.hpp"
#include "enemies/SpawnerEnemy.hpp"
#include "engine/data/registry.hpp"
#include "level/GamePlayHandlerCity.hpp"
#include "level/LoadLevel.hpp"
#include "menus/GameSettings.hpp"
#include "menus/LevelHandlerImpossible.hpp"
#include "objectives/HelicopterCheckpointScore.hpp"
#include "objectives/MissionPopup.hpp"
#include "objectives/Objective.hpp"
#include "objectives/OpenScene.hpp"
#include "objectives/ScoreCount.hpp"
#include "objectives/TimeRequiredScript.hpp"
#include "shop/AddCoins.hpp"
#include "shop/DisableScriptsInItemScene.hpp"
#include "shop/LoadItem.hpp"
#include "shop/UnlockItem.hpp"
#include "shop/ViewItem.hpp"
#include "state/game_state.hpp"
#include "transform/RobotCharacter.hpp"
#include "transform/RobotUserControl.hpp"
#include "transform/VehicleTransformControl.hpp"

namespace mm {

void register_game_types() {
  register_game_state();
  register_type<VehicleTransformControl, Behaviour>("VehicleTransformControl");
  register_type<RobotCharacter, ThirdPersonCharacter>("RobotCharacter");
  register_type<RobotUserControl, ThirdPersonUserControl>("RobotUserControl");
  register_type<LoadItem, Behaviour>("LoadItem");
  register_type<AddCoins, Behaviour>("AddCoins");
  register_type<UnlockItem, Behaviour>("UnlockItem");
  register_type<DisableScriptsInItemScene, Behaviour>("DisableScriptsInItemScene");
  register_type<ViewItem, Behaviour>("ViewItem");
  register_type<GamePlayHandlerCity, Behaviour>("GamePlayHandlerCity");
  register_type<LoadLevel, Behaviour>("LoadLevel");
  register_type<ScoreCount, Behaviour>("ScoreCount");
  register_type<MissionPopup, Behaviour>("MissionPopup");
  register_type<Objective, Behaviour>("Objective");
  register_type<TimeRequiredScript, Behaviour>("TimeRequiredScript");
  register_type<HelicopterCheckpointScore, Behaviour>("HelicopterCheckpointScore");
  register_type<GameSettings, Behaviour>("GameSettings");
  register_type<LevelHandlerImpossible, Behaviour>("LevelHandlerImpossible");
  register_type<OpenScene, Behaviour>("OpenScene");
  register_type<ChasePlayer, Behaviour>("ChasePlayer");
  register_type<MoveRandomly, Behaviour>("MoveRandomly");
  register_type<DamageManager, Behaviour>("DamageManager");
  register_type<EnemyHealthBar, Behaviour>("EnemyHealthBar");
  register_type<SpawnerEnemy, Behaviour>("SpawnerEnemy");
}

}  // namespace mm
