#pragma once
// A test figure on the keys: W and S walk it forward and back at 1 m/s along its own axes,
// A and D turn it at 50 deg/s about its own up axis; its SimpleAnimation cross-fades to
// "Walking" while W or S is held and to "Idle" otherwise.
#include "engine/core/behaviour.hpp"

namespace mm {

class SimpleAnimation;

class SimpleMove : public Behaviour {
 public:
  void start() override;
  void update() override;

  static void describe(TypeBuilder<SimpleMove>& t);

 private:
  SimpleAnimation* animation() const;
};

}  // namespace mm
