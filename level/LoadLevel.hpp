#pragma once
// Turns the one play scene into the chosen level: shows the shared city and the level's root
// at start, and when the objective is accepted releases the level's enemy group and, on the
// vehicle levels (2 car, 3 bus, 5 helicopter, 10 bus), starts the transformation 0.5 s later.
#include <vector>

#include "engine/core/behaviour.hpp"
#include "state/LoadLevelStatics.hpp"

namespace mm {

class LoadLevel : public Behaviour, public LoadLevelStatics {
 public:
  int var = 0;  // the level, 1..10, or 0 when none was chosen; copied from levelNo1 on creation
  // Scene settings, in their declared order.
  Ref<SceneObject> CityEnvironment;
  Ref<SceneObject> level1, level2, level3, level4, level5, level6, level7, level8, level9, level10;
  std::vector<Ref<SceneObject>> LevelEnemy;  // entry n - 1: the enemy group of level n

  void created() override;
  void start() override;

  void LevelSelections();
  void LevelLoadingAccept();
  Sequence CarVehicleLoad();
  Sequence BusVehicleLoad();
  Sequence HelliVehicleLoad();

  static void describe(TypeBuilder<LoadLevel>& t);

 private:
  Ref<SceneObject>* root(int level);
  void release_enemies(int level);
};

}  // namespace mm
