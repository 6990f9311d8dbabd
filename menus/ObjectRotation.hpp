#pragma once
// Spins its object every frame by `speed` x game time degrees about each chosen local axis,
// as three separate turns in the order x, y, z.
#include "engine/core/behaviour.hpp"
#include "state/ObjectRotationStatics.hpp"

namespace mm {

class ObjectRotation : public Behaviour, public ObjectRotationStatics {
 public:
  float speed = 0;  // degrees per second
  bool x = false;
  bool y = false;
  bool z = false;

  void start() override;
  void update() override;

  static void describe(TypeBuilder<ObjectRotation>& t);
};

}  // namespace mm
