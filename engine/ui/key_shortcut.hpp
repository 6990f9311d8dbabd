#pragma once
// KeyShortcut: runs its bindings when a held-key name goes down, so a keyboard or gamepad key
// can do what an on-screen button does ("Pause" → the level's pause). It acts only while its
// object is active, so a shortcut inside a control set works only while that set is shown. It
// is checked in the per-frame step, which runs also while the game is paused.
//
//   {"type": "KeyShortcut", "key": "TransformBack",
//    "onPress": [{"target": "@VehicleTransformControl", "call": "VehicleTransformControl.ActiveRobot"}]}
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/data/registry.hpp"

namespace mm {

class KeyShortcut : public Behaviour {
 public:
  std::string key;
  std::vector<CallBinding> on_press;

  void update() override;
  static void describe(TypeBuilder<KeyShortcut>& t);
};

}  // namespace mm
