/*
 * Turns a named key, or a loss of window focus, into a click on the Selectable of the same object.
 * Each update either clicks once or, with hold set, goes through update_hold, which presses the
 * button and remembers it until let_go releases it. Both ways ask the UI whether the button is
 * reachable before they take the key press.
 */
#include "engine/ui/key_shortcut.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/input/input_system.hpp"
#include "engine/ui/ui_system.hpp"

namespace mm {

void KeyShortcut::start() {
  button_ = object().get_component<Selectable>();
  if (!button_)
    log().errorf("KeyShortcut on '{}': the object has no Button or Toggle for the key \"{}\" to press; it does nothing",
                 object().path(), key);
}

void KeyShortcut::update() {
  auto* input = engine().system<InputSystem>();
  auto* ui = engine().system<UISystem>();
  Selectable* button = button_.get();
  if (!input || !ui || !button) return;
  TouchControls& controls = input->controls();
  if (hold) {
    update_hold(controls, *ui, *button);
    return;
  }
  bool by_key = !key.empty() && controls.key_pressed(key);
  bool by_focus = focus_lost && controls.focus_lost();
  if (!by_key && !by_focus) return;
  // Tested before the press is taken, so a key that cannot reach this button is left for another
  // shortcut.
  if (ui->reachable(*button) != ClickResult::Clicked) return;
  if (by_key) controls.take_press(key);
  ui->click(*button);
}

void KeyShortcut::update_hold(TouchControls& controls, UISystem& ui, Selectable& button) {
  const bool down = !key.empty() && controls.key_held(key);
  if (holding_) {
    if (!down) let_go();
    return;
  }
  if (!down || ui.reachable(button) != ClickResult::Clicked) return;
  controls.take_press(key);
  if (ui.press(button) == ClickResult::Clicked) holding_ = &button;
}

void KeyShortcut::let_go() {
  Selectable* button = holding_.get();
  // Cleared before the release, so if a release handler disables this object, on_disable finds
  // nothing held and does not release twice.
  holding_ = {};
  auto* ui = engine().system<UISystem>();
  if (button && ui) ui->release(*button);
}

void KeyShortcut::on_disable() {
  if (holding_) let_go();
}

void KeyShortcut::describe(TypeBuilder<KeyShortcut>& t) {
  t.field("key", &KeyShortcut::key).field("focusLost", &KeyShortcut::focus_lost).field("hold", &KeyShortcut::hold);
}

}  // namespace mm
