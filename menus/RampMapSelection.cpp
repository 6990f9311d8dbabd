#include "menus/RampMapSelection.hpp"

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "state/scenes.hpp"

namespace mm {

void RampMapSelection::pick(int map) {
  // Scheduled first, run after the number is recorded: PlayUp always sees the new map.
  call_later(&RampMapSelection::PlayUp, 0.0);
  RampMap = map;
}

void RampMapSelection::PlayUp() {
  engine().set_time_scale(1);
  engine().load_scene(scenes::kLevelSelectionRamp);
}

void RampMapSelection::describe(TypeBuilder<RampMapSelection>& t) {
  using R = RampMapSelection;
  t.op("Ramp1", &R::Ramp1)
      .op("Ramp2", &R::Ramp2)
      .op("Ramp3", &R::Ramp3)
      .op("Ramp4", &R::Ramp4)
      .op("PlayUp", &R::PlayUp);
}

}  // namespace mm
