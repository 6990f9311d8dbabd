#pragma once
// Lets go of its parent 3 s of game time after its object starts: the object becomes a
// top-level object where it stands (a car dropped off a carrier, a part falling away).
#include "engine/core/behaviour.hpp"

namespace mm {

class Dattach : public Behaviour {
 public:
  void start() override;
  void DeAttachCar();

  static void describe(TypeBuilder<Dattach>& t);
};

}  // namespace mm
