#include "engine/ui/key_shortcut.hpp"

#include "engine/input/input_system.hpp"
#include "engine/ui/selectable.hpp"

namespace mm {

void KeyShortcut::update() {
  if (!key.empty() && touch_controls(engine()).key_pressed(key)) run_bindings(*this, "onPress", on_press);
}

void KeyShortcut::describe(TypeBuilder<KeyShortcut>& t) {
  t.field("key", &KeyShortcut::key).field("onPress", &KeyShortcut::on_press);
}

}  // namespace mm
