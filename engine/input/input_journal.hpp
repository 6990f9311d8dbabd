#pragma once
// What the input devices wrote into the touch controls in one input step, call by call, so a
// run can be recorded and its input applied again in the same order (app/recording.hpp).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/touch_controls.hpp"

namespace mm {

struct InputEvent {
  enum class Kind : std::uint8_t { Key, Axis, TouchDown, TouchMove, TouchUp, Hover, ReleaseAll, FocusLost };
  Kind kind = Kind::Key;
  InputOrigin origin = InputOrigin::Script;  // Key, Axis, ReleaseAll
  std::string name;                          // Key, Axis
  bool down = false;                         // Key
  float value = 0.0f;                        // Axis
  int id = 0;                                // touches
  glm::vec2 position{0.0f};                  // touches, Hover
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

using InputJournal = std::vector<InputEvent>;

// Makes the same call on `controls` the event was recorded from.
void apply(TouchControls& controls, const InputEvent& event);

}  // namespace mm
