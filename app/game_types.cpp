/*
 * Enters the game's classes in the type registry, each under a text name and, with one exception,
 * together with a base class. The strings are not checked against the class names by the compiler,
 * so renaming a class leaves its registered name as it was. A new class needs both its header
 * among the includes and a line in the function below.
 */
#include "app/game_types.hpp"

#include "enemies/AILook.hpp"
#include "enemies/ChasePlayer.hpp"
#include "enemies/DamageManager.hpp"
#include "enemies/EnemyHealthBar.hpp"
#include "enemies/HealthBar.hpp"
#include "enemies/HurtSound.hpp"
#include "enemies/MoveRandomly.hpp"
#include "enemies/SpawnerEnemy.hpp"
#include "engine/data/registry.hpp"
#include "level/GamePlayHandlerCity.hpp"
#include "level/LoadLevel.hpp"
#include "menus/DemoScript.hpp"
#include "menus/GameSettings.hpp"
#include "menus/LevelHandlerImpossible.hpp"
#include "menus/Main.hpp"
#include "menus/MainMenu.hpp"
#include "menus/Loading.hpp"
#include "menus/Loading2.hpp"
#include "menus/MapSelection.hpp"
#include "menus/ObjectRotation.hpp"
#include "menus/RampMapSelection.hpp"
#include "menus/TextTypeWritter.hpp"
#include "menus/TrackMapSelection.hpp"
#include "objectives/Checkpoint.hpp"
#include "objectives/Dattach.hpp"
#include "objectives/HelicopterCheckpointScore.hpp"
#include "objectives/LevelGoal.hpp"
#include "objectives/MissionPopup.hpp"
#include "objectives/Objective.hpp"
#include "objectives/OpenScene.hpp"
#include "objectives/PlayerScript.hpp"
#include "objectives/ScoreCount.hpp"
#include "objectives/SimpleMove.hpp"
#include "objectives/SpecificationControl.hpp"
#include "objectives/TimeRequiredScript.hpp"
#include "objectives/Waypoint.hpp"
#include "objectives/WaypointFigureScore.hpp"
#include "objectives/WaypointRider.hpp"
#include "shop/AddCoins.hpp"
#include "shop/DisableScriptsInItemScene.hpp"
#include "shop/Item.hpp"
#include "shop/ItemManager.hpp"
#include "shop/LoadItem.hpp"
#include "shop/UnlockItem.hpp"
#include "shop/ViewItem.hpp"
#include "state/game_state.hpp"
#include "transform/RobotCharacter.hpp"
#include "transform/RobotUserControl.hpp"
#include "transform/VehicleTransformControl.hpp"

namespace mm {

void register_game_types() {
  // The game-wide state has a registration function of its own, so additions to that state belong
  // there and not in this list.
  register_game_state();
  // No entry uses another entry of this list as its base, so the order among them carries no
  // dependency. A class derived from another game class would be the first to need a thought about
  // order.
  register_type<VehicleTransformControl, Behaviour>("VehicleTransformControl");
  // This entry and the next name a more specific base than Behaviour, so the registry is told of
  // the third-person class in between. With Behaviour here that link would go unstated.
  register_type<RobotCharacter, ThirdPersonCharacter>("RobotCharacter");
  register_type<RobotUserControl, ThirdPersonUserControl>("RobotUserControl");
  register_type<LoadItem, Behaviour>("LoadItem");
  register_type<AddCoins, Behaviour>("AddCoins");
  register_type<UnlockItem, Behaviour>("UnlockItem");
  register_type<DisableScriptsInItemScene, Behaviour>("DisableScriptsInItemScene");
  register_type<ViewItem, Behaviour>("ViewItem");
  // The only entry without a base: Item is registered as a plain type, while ItemManager below is
  // a Behaviour.
  register_type<Item>("Item");
  register_type<ItemManager, Behaviour>("ItemManager");
  register_type<GamePlayHandlerCity, Behaviour>("GamePlayHandlerCity");
  register_type<LoadLevel, Behaviour>("LoadLevel");
  register_type<ScoreCount, Behaviour>("ScoreCount");
  register_type<LevelGoal, Behaviour>("LevelGoal");
  register_type<MissionPopup, Behaviour>("MissionPopup");
  register_type<Objective, Behaviour>("Objective");
  register_type<TimeRequiredScript, Behaviour>("TimeRequiredScript");
  register_type<HelicopterCheckpointScore, Behaviour>("HelicopterCheckpointScore");
  register_type<PlayerScript, Behaviour>("PlayerScript");
  // Like the robot classes, this one is registered under a more specific base, CourseCheckpoint.
  register_type<Checkpoint, CourseCheckpoint>("Checkpoint");
  register_type<GameSettings, Behaviour>("GameSettings");
  register_type<LevelHandlerImpossible, Behaviour>("LevelHandlerImpossible");
  register_type<MainMenu, Behaviour>("MainMenu");
  register_type<Main, Behaviour>("Main");
  register_type<DemoScript, Behaviour>("DemoScript");
  register_type<RampMapSelection, Behaviour>("RampMapSelection");
  register_type<TrackMapSelection, Behaviour>("TrackMapSelection");
  register_type<MapSelection, Behaviour>("MapSelection");
  register_type<Loading, Behaviour>("Loading");
  register_type<Loading2, Behaviour>("Loading2");
  // The string repeats the class's own spelling, as Dattach does further down. It is the name the
  // registry goes by, so respelling it also affects whatever looks the type up by text.
  register_type<TextTypeWritter, Behaviour>("TextTypeWritter");
  register_type<ObjectRotation, Behaviour>("ObjectRotation");
  register_type<OpenScene, Behaviour>("OpenScene");
  register_type<HealthBar, Behaviour>("HealthBar");
  register_type<HurtSound, Behaviour>("HurtSound");
  register_type<AILook, Behaviour>("AILook");
  register_type<Dattach, Behaviour>("Dattach");
  register_type<SimpleMove, Behaviour>("SimpleMove");
  register_type<SpecificationControl, Behaviour>("SpecificationControl");
  register_type<Waypoint, Behaviour>("Waypoint");
  // None of the includes is named after this class; its declaration arrives through another
  // header. Check this line before removing an include that looks unused.
  register_type<WaypointManager, Behaviour>("WaypointManager");
  register_type<WaypointRider, Behaviour>("WaypointRider");
  register_type<WaypointFigureScore, Behaviour>("WaypointFigureScore");
  register_type<ChasePlayer, Behaviour>("ChasePlayer");
  register_type<MoveRandomly, Behaviour>("MoveRandomly");
  register_type<DamageManager, Behaviour>("DamageManager");
  register_type<EnemyHealthBar, Behaviour>("EnemyHealthBar");
  register_type<SpawnerEnemy, Behaviour>("SpawnerEnemy");
}

}  // namespace mm
