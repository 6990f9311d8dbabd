#pragma once
// StateSwing: swings parts while an animator plays given states: legs and arms that walk,
// a leg that kicks. Each part turns from its rest rotation by its swing (Euler degrees)
// times a wave of the state's normalized time: sin(2 pi t) for a looping state (there and
// back once per loop), sin(pi t) for one that plays once (out and back). In other states
// the parts ease back to rest; every change eases in over `ease` seconds of game time.
//
//   { "type": "StateSwing", "animator": "Rig/Player", "ease": 0.15,
//     "parts": ["Rig/Model/LegL", "Rig/Model/LegR"],
//     "states": [ {"state": "Walk", "swing": [[35, 0, 0], [-35, 0, 0]]},
//                 {"state": "Kick", "swing": [[0, 0, 0], [-80, 0, 0]]} ] }
//
// A state lists one swing per part; missing entries leave those parts at rest (one warning).
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/core/handle.hpp"

namespace mm {

class Animator;
class SceneObject;
template <class T>
class TypeBuilder;

struct SwingState {
  std::string state;
  std::vector<glm::vec3> swing;  // per part, Euler degrees at the wave's peak

  static void describe(TypeBuilder<SwingState>& t);
};

class StateSwing : public Behaviour {
 public:
  Ref<Animator> animator;
  std::vector<Ref<SceneObject>> parts;
  std::vector<SwingState> states;
  double ease = 0.15;  // seconds to follow a change of state; 0 follows at once

  void created() override;
  void start() override;
  void update() override;

  static void describe(TypeBuilder<StateSwing>& t);

 private:
  std::vector<glm::quat> rest_;     // each part's local rotation at start
  std::vector<glm::vec3> current_;  // Euler degrees applied now
  // The animator's state when last looked up, its entry in `states` (-1: none) and whether
  // it loops: looked up again only when the state changes, not every frame.
  std::string seen_state_;
  bool looked_up_ = false;
  int playing_ = -1;
  bool loops_ = false;
};

}  // namespace mm
