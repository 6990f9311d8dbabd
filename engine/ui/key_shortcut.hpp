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
// With `hold` the key holds the button down instead of tapping it (a fire button: onPress
// when it goes down, onRelease when it comes up): while the key is held and a tap could
// press the button, the button is pressed (once); when the key comes up, or the shortcut
// stops being live, the button is released, even if it stopped being live meanwhile, so
// letting go of the key always ends what its press began. A key held while the button
// becomes reachable (a control set coming on) presses it then.
//
//   {"name": "PauseButton", "components": [{"type": "UIRect", ...}, {"type": "Image"},
//     {"type": "Button", "onClick": [...]}, {"type": "KeyShortcut", "key": "Pause", "focusLost": true}]}
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/selectable.hpp"

namespace mm {

class TouchControls;
class UISystem;

class KeyShortcut : public Behaviour {
 public:
  std::string key;
  bool focus_lost = false;
  bool hold = false;

  bool holding() const { return holding_.get() != nullptr; }

  void start() override;
  void update() override;
  void on_disable() override;
  static void describe(TypeBuilder<KeyShortcut>& t);

 private:
  void update_hold(TouchControls& controls, UISystem& ui, Selectable& button);
  void let_go();
  Ref<Selectable> button_;   // the button on this object, found at start
  Ref<Selectable> holding_;  // the button this key holds down
};

}  // namespace mm
