/*
 * Turns touches into a stick position or a held key. The pointer methods only update state in the
 * control; the UI system calls them and reads value() and held() to write axes and keys.
 */
#include "engine/ui/touch_widgets.hpp"

#include <algorithm>

#include "engine/input/touch_controls.hpp"

namespace mm {

void VirtualJoystick::created() {
  for (const std::string* name : {&horizontal_axis, &vertical_axis})
    if (!TouchControls::is_axis(*name))
      throw FieldError("axis '" + *name + "' is not an axis (\"Horizontal\" or \"Vertical\")");
  if (radius < 0.0f) throw FieldError("radius must not be negative");
}

void VirtualJoystick::follow(const PointerEvent& e) {
  // The radius is in UI units but positions are pixels, hence the scale. Radius 0 in a 200 x 100
  // pixel rect gives r = 50.
  float r = radius > 0.0f ? radius * e.scale : 0.5f * std::min(e.rect.size().x, e.rect.size().y);
  // An empty rect with radius 0 would otherwise divide by zero.
  if (r <= 0.0f) {
    value_ = glm::vec2(0.0f);
    return;
  }
  glm::vec2 v = (e.position - e.rect.center()) / r;
  float len = glm::length(v);
  value_ = len > 1.0f ? v / len : v;
}

void VirtualJoystick::describe(TypeBuilder<VirtualJoystick>& t) {
  t.field("radius", &VirtualJoystick::radius)
      .field("horizontalAxis", &VirtualJoystick::horizontal_axis)
      .field("verticalAxis", &VirtualJoystick::vertical_axis);
}

void HoldButton::created() {
  if (key.empty()) throw FieldError("key: a hold button needs the name of the key it holds");
}

void HoldButton::pointer_pressed(const PointerEvent&) {
  held_ = true;
  if (AudioSource* s = sound.get(); s && s->live()) s->Play();
}

void HoldButton::describe(TypeBuilder<HoldButton>& t) {
  t.field("key", &HoldButton::key).field("sound", &HoldButton::sound);
}

}  // namespace mm
