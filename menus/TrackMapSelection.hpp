#pragma once
// A map picker's track row: a map button records its number (1..4) and, in the delayed-call
// step right after, the track level selection is loaded.
#include "engine/core/behaviour.hpp"
#include "state/TrackMapSelectionStatics.hpp"

namespace mm {

class TrackMapSelection : public Behaviour, public TrackMapSelectionStatics {
 public:
  void Track1() { pick(1); }
  void Track2() { pick(2); }
  void Track3() { pick(3); }
  void Track4() { pick(4); }
  void PlayUp();

  static void describe(TypeBuilder<TrackMapSelection>& t);

 private:
  void pick(int map);
};

}  // namespace mm
