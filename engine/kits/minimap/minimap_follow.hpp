#pragma once
// MinimapFollow: keeps its object `height` metres above the first of its targets that is
// active in the hierarchy (the robot, or whichever vehicle it has become), looking straight
// down with world north (+Z) at the top of the view. Runs in the late step, after whatever
// moved the target this frame.
//
//   { "type": "MinimapFollow", "targets": ["Player/ThirdPesonPlayer/Robot", "Player/Car"],
//     "height": 120 }
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/handle.hpp"

namespace mm {

class SceneObject;
template <class T>
class TypeBuilder;

class MinimapFollow : public Behaviour {
 public:
  std::vector<Ref<SceneObject>> targets;  // followed in this order of preference
  float height = 120.0f;                  // metres above the target

  void start() override;
  void late_update() override;

  static void describe(TypeBuilder<MinimapFollow>& t);

 private:
  void follow();
};

// Registers MinimapFollow. Safe to call twice.
void register_minimap_types();

}  // namespace mm
