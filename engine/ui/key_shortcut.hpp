#pragma once
// KeyShortcut: a keyboard or gamepad key that presses the button on its own object, so the
// key does what a tap on that button does, and only when a tap could: while the button is
// active, interactable and on top at its centre (not under a panel, not under a full-screen
// advert). `key` is a held-key name of the touch controls ("Pause", "TransformBack"). With
// `focusLost` set, the window losing the input focus presses it as well (a phone app sent
// to the background pauses the way its pause button does).
//
// A key press that pressed a button is taken (TouchControls::take_press), so one press never
// presses two buttons in one frame, e.g. the pause button and the resume button of the panel
// it opens. Checked in the per-frame step, which runs also while the game is paused.
//
//   {"name": "PauseButton", "components": [{"type": "UIRect", ...}, {"type": "Image"},
//     {"type": "Button", "onClick": [...]}, {"type": "KeyShortcut", "key": "Pause", "focusLost": true}]}
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/data/registry.hpp"

namespace mm {

class KeyShortcut : public Behaviour {
 public:
  std::string key;
  bool focus_lost = false;

  void start() override;
  void update() override;
  static void describe(TypeBuilder<KeyShortcut>& t);
};

}  // namespace mm
