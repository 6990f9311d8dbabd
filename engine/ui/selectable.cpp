/*
 * Gives buttons, toggles and sliders their response to pointer events. Button and Toggle run lists
 * of scene-defined calls through run_bindings, while Slider turns the pointer position into a
 * value. The overrides for press and release call the Selectable version first and then add their
 * own effect. Slider changes to range, rounding or value all end in set_value, which keeps the
 * stored value within its limits.
 */
#include "engine/ui/selectable.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"

namespace mm {

void run_bindings(Component& owner, const char* list_name, const std::vector<CallBinding>& bindings) {
  // A copy: an operation may edit the list it was called from.
  std::vector<CallBinding> calls = bindings;
  // A call whose target is gone is logged with its index, and the calls after it still run.
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (!invoke(calls[i], owner.scene()))
      owner.engine().log().warningf("{}: {}.{}[{}] ({}): its target is gone", owner.object().path(), owner.type_name(),
                                    list_name, i, calls[i].call);
}

void Selectable::describe(TypeBuilder<Selectable>& t) { t.field("interactable", &Selectable::interactable); }

void Button::pointer_pressed(const PointerEvent& e) {
  Selectable::pointer_pressed(e);
  if (AudioSource* s = sound.get(); s && s->live()) s->Play();
  run_bindings(*this, "onPress", on_press);
}

// onRelease runs wherever the pointer comes up, so it can end what onPress began; onClick also
// needs the pointer to be over the button.
void Button::pointer_released(const PointerEvent& e, bool over_self) {
  Selectable::pointer_released(e, over_self);
  run_bindings(*this, "onRelease", on_release);
  // onRelease may have switched the button off; a click needs it still there.
  if (over_self && accepts_pointer()) run_bindings(*this, "onClick", on_click);
}

void Button::describe(TypeBuilder<Button>& t) {
  t.field("onClick", &Button::on_click)
      .field("onPress", &Button::on_press)
      .field("onRelease", &Button::on_release)
      .field("sound", &Button::sound);
}

void Toggle::set_on(bool on) {
  // Setting the current state runs nothing. As is_on changes before the bindings run, an onChanged
  // call that sets the same state again stops here instead of recursing.
  if (on == is_on) return;
  is_on = on;
  if (SceneObject* mark = checkmark.get()) mark->set_active(is_on);
  run_bindings(*this, "onChanged", on_changed);
}

void Toggle::created() {
  // Matches the checkmark to the initial state without running onChanged.
  if (SceneObject* mark = checkmark.get()) mark->set_active(is_on);
}

void Toggle::pointer_released(const PointerEvent& e, bool over_self) {
  Selectable::pointer_released(e, over_self);
  if (over_self && accepts_pointer()) set_on(!is_on);
}

void Toggle::describe(TypeBuilder<Toggle>& t) {
  t.field("isOn", &Toggle::is_on).field("checkmark", &Toggle::checkmark).field("onChanged", &Toggle::on_changed);
}

void Slider::set_min_value(float v) {
  min_ = std::isnan(v) ? 0.0f : v;
  set_value(value_);
}
void Slider::set_max_value(float v) {
  max_ = std::isnan(v) ? 0.0f : v;
  set_value(value_);
}
void Slider::set_whole_numbers(bool whole) {
  whole_ = whole;
  set_value(value_);
}
void Slider::set_value(float v) {
  // The limits may be given in reverse, but std::clamp needs them ordered.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  if (std::isnan(v)) v = lo;
  // Rounding comes before the clamp, so the range has the last word: with limits 0 and 2.5, 2.5
  // rounds to 3 and is clamped back to 2.5.
  if (whole_) v = std::round(v);
  value_ = std::clamp(v, lo, hi);
}

void Slider::pointer_pressed(const PointerEvent& e) {
  Selectable::pointer_pressed(e);
  pointer_dragged(e);
}

void Slider::pointer_dragged(const PointerEvent& e) {
  float width = e.rect.size().x;
  // Without a width the division below would have no usable result, so the value stays as it was.
  if (width <= 0.0f) return;
  float t = std::clamp((e.position.x - e.rect.min.x) / width, 0.0f, 1.0f);
  // Uses min_ and max_ unsorted, so a reversed range runs backwards: a quarter of the way from 10
  // to 0 gives 7.5.
  set_value(min_ + (max_ - min_) * t);
}

void Slider::describe(TypeBuilder<Slider>& t) {
  // Scene files set fields in key order (alphabetical): "value" comes after the range it must fit.
  t.property("minValue", &Slider::min_value, &Slider::set_min_value)
      .property("maxValue", &Slider::max_value, &Slider::set_max_value)
      .property("value", &Slider::value, &Slider::set_value)
      .property("wholeNumbers", &Slider::whole_numbers, &Slider::set_whole_numbers)
      .field("raycastTarget", &Slider::raycast_target)
      .field("fillColor", &Slider::fill_color)
      .field("handle", &Slider::handle);
}

}  // namespace mm
