#include "menus/TrackMapSelection.hpp"

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "state/scenes.hpp"

namespace mm {

void TrackMapSelection::pick(int map) {
  // Scheduled first, run after the number is recorded: PlayUp always sees the new map.
  call_later(&TrackMapSelection::PlayUp, 0.0);
  TrackMap = map;
}

void TrackMapSelection::PlayUp() {
  engine().set_time_scale(1);
  engine().load_scene(scenes::kLevelSelectionTrack);
}

void TrackMapSelection::describe(TypeBuilder<TrackMapSelection>& t) {
  using R = TrackMapSelection;
  t.op("Track1", &R::Track1)
      .op("Track2", &R::Track2)
      .op("Track3", &R::Track3)
      .op("Track4", &R::Track4)
      .op("PlayUp", &R::PlayUp);
}

}  // namespace mm
