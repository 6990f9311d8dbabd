#pragma once
// Marks a map-picker screen; the pickers' rows (RampMapSelection, TrackMapSelection) do the
// work. No fields and no operations of its own.
#include "engine/core/behaviour.hpp"

namespace mm {

class MapSelection : public Behaviour {
 public:
  static void describe(TypeBuilder<MapSelection>&) {}
};

}  // namespace mm
