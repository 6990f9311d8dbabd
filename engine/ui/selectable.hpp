#pragma once
// Things the pointer acts on. The UISystem finds the topmost raycast target under a touch
// that goes down (see ui_system.hpp), takes the nearest enabled PointerTarget on that object
// or its ancestors, and, if it accepts, hands it that touch until the touch lifts:
//   pointer_pressed  once, when the touch goes down on it
//   pointer_dragged  every frame while the touch is held (also when it has not moved)
//   pointer_released once, when the touch lifts (over_self: still over this target) or when
//                    the press is cancelled (over_self false); never after the target
//                    stopped being live
// A target that does not accept still stops the touch: nothing beneath it is pressed.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_source.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/ui_rect.hpp"

namespace mm {

struct PointerEvent {
  glm::vec2 position{0.0f};  // pixels, y up
  ScreenRect rect;           // the target's rect in pixels (empty when it has no UIRect)
  float scale = 1.0f;        // pixels per UI unit
};

class PointerTarget : public Component {
 public:
  virtual bool accepts_pointer() const { return live(); }
  virtual void pointer_pressed(const PointerEvent& e) = 0;
  virtual void pointer_dragged(const PointerEvent& e) {}
  virtual void pointer_released(const PointerEvent& e, bool over_self) {}
};

// A control that can be made non-interactable: it then ignores the pointer and the runner's
// clicks, and still blocks the pointer from what lies beneath it.
class Selectable : public PointerTarget {
 public:
  bool interactable = true;

  bool accepts_pointer() const override { return live() && interactable; }
  bool pressed() const { return pressed_; }  // a touch went down on it and has not lifted
  void pointer_pressed(const PointerEvent&) override { pressed_ = true; }
  void pointer_released(const PointerEvent&, bool) override { pressed_ = false; }
  void on_disable() override { pressed_ = false; }

  static void describe(TypeBuilder<Selectable>& t);

 private:
  bool pressed_ = false;
};

// onPress runs when a touch goes down on it, onRelease when that touch lifts (wherever it is),
// onClick when it lifts over the button; each list runs in order. The runner's click is a
// tap: onPress, onRelease, onClick. `sound` (optional) plays from its start as the touch goes
// down, before onPress: the tap is heard at once, also for a key or a click of the runner.
class Button : public Selectable {
 public:
  std::vector<CallBinding> on_click;
  std::vector<CallBinding> on_press;
  std::vector<CallBinding> on_release;
  Ref<AudioSource> sound;

  void pointer_pressed(const PointerEvent& e) override;
  void pointer_released(const PointerEvent& e, bool over_self) override;

  static void describe(TypeBuilder<Button>& t);
};

// A tap flips isOn; `checkmark` (optional) is shown while on; onChanged runs after a flip.
class Toggle : public Selectable {
 public:
  bool is_on = false;
  Ref<SceneObject> checkmark;
  std::vector<CallBinding> on_changed;

  void set_on(bool on);
  void created() override;
  void pointer_released(const PointerEvent& e, bool over_self) override;

  static void describe(TypeBuilder<Toggle>& t);
};

// A value within [minValue, maxValue], kept there whatever sets it (a range given the wrong
// way round counts from the smaller end). Dragging along the rect sets it, left to right.
// A slider that only shows a value (an enemy's health bar) clears raycastTarget: the pointer
// then goes through it to whatever lies beneath; `handle` off draws the bar without its knob.
class Slider : public Selectable {
 public:
  bool raycast_target = true;
  glm::vec4 fill_color{0.3f, 0.6f, 1.0f, 1.0f};  // RGBA, 0..1: the filled part of the track
  bool handle = true;                            // draw the knob at the value

  float min_value() const { return min_; }
  float max_value() const { return max_; }
  float value() const { return value_; }
  bool whole_numbers() const { return whole_; }
  void set_min_value(float v);
  void set_max_value(float v);
  void set_value(float v);
  void set_whole_numbers(bool whole);

  void pointer_pressed(const PointerEvent& e) override;
  void pointer_dragged(const PointerEvent& e) override;

  static void describe(TypeBuilder<Slider>& t);

 private:
  float min_ = 0.0f;
  float max_ = 1.0f;
  float value_ = 0.0f;
  bool whole_ = false;
};

// Runs each binding in order; a binding whose target is gone is logged against `owner`.
void run_bindings(Component& owner, const char* list_name, const std::vector<CallBinding>& bindings);

}  // namespace mm
