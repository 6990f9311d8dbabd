#pragma once
// A map picker's ramp row: a map button records its number (1..4) and, in the delayed-call
// step right after, the ramp level selection is loaded.
#include "engine/core/behaviour.hpp"
#include "state/RampMapSelectionStatics.hpp"

namespace mm {

class RampMapSelection : public Behaviour, public RampMapSelectionStatics {
 public:
  void Ramp1() { pick(1); }
  void Ramp2() { pick(2); }
  void Ramp3() { pick(3); }
  void Ramp4() { pick(4); }
  void PlayUp();

  static void describe(TypeBuilder<RampMapSelection>& t);

 private:
  void pick(int map);
};

}  // namespace mm
