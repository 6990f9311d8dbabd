#pragma once
// The UI's part of the frame. In the engine's input step, right after the input sources were
// polled (UISystem polls the InputSystem itself, so the order the two were added in does not
// matter), it
//   1. cancels every press when an overlay covers the screen (ui_overlay.hpp) and gives the
//      overlay its taps instead;
//   2. per touch, by rising id: a touch that went down is handed to the pointer target under
//      it; a held one drags its target; one that lifted releases it (a Button that is
//      still under the touch runs onClick then);
//   3. marks every touch that went down on a raycast target or an overlay as on the UI
//      (Touch::on_ui), so what reads free drags (a camera) leaves it alone;
//   4. writes the on-screen controls into the touch controls (InputOrigin::OnScreen): the
//      axes of held joysticks, the keys of held hold buttons (a hold button tapped down and
//      up between two frames presses and releases its key in this one).
// So button operations run before the frame's starts, physics and updates, and every step of
// the frame sees the joystick and hold-button state of this frame.
//
// Hit testing: the raycast targets are active objects with a UIRect and an Image or Text
// whose raycastTarget is set, or a PointerTarget. The topmost (last in scene order) whose
// rect contains the point takes the touch; its nearest enabled PointerTarget (on it or an
// ancestor) handles it. A topmost target with no handler, or one that does not accept (an
// inactive component, a non-interactable button), stops the touch: nothing is pressed.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/touch_widgets.hpp"
#include "engine/ui/ui_overlay.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/widgets.hpp"

namespace mm {

// Covered: by an overlay; Hidden: another UI element is on top at the control's centre.
enum class ClickResult { Clicked, Inactive, NotInteractable, Covered, Hidden };
const char* to_string(ClickResult result);

// A control a finger can reach now, where it is on the screen.
struct TouchTarget {
  const PointerTarget* control = nullptr;
  ScreenRect rect;  // pixels
};

class UISystem : public EngineSystem {
 public:
  explicit UISystem(UILayoutDef def = {});

  UILayout& layout() { return layout_; }
  const UILayout& layout() const { return layout_; }

  void input(Engine& engine) override;
  void scene_unloading(Scene&) override;

  // A tap on the control, as the scenario runner and the console make it: nothing happens
  // unless it is live, interactable and not covered by an overlay.
  ClickResult click(Selectable& control);
  // The two halves of a tap, for a key that holds a button down (KeyShortcut's hold): press
  // checks as click does; release lifts it over itself (a Button runs onRelease, and onClick
  // while it is still live and interactable), also when it stopped being live meanwhile, so a
  // key let go always ends what its press began.
  ClickResult press(Selectable& control);
  void release(Selectable& control);
  // Whether a tap at the centre of the control's rect would press it now: Clicked when it
  // would (live, interactable, no overlay, and the control is what a touch there reaches),
  // else why not. A control without a UIRect cannot be tapped: Hidden.
  ClickResult reachable(const Selectable& control) const;

  // The handler of the topmost raycast target under a point (pixels), or null when the
  // point hits nothing or a target without a handler. Overlays are not considered.
  PointerTarget* target_at(const Scene& scene, glm::vec2 position) const;
  // The topmost raycast target under a point (pixels), handler or not; null over free screen.
  const SceneObject* top_target(const Scene& scene, glm::vec2 position) const;
  // Every control a tap at its centre would reach now (live, taking the pointer, on top
  // there), in scene order: what a finger can press on this screen.
  std::vector<TouchTarget> touch_targets(const Scene& scene) const;
  // The first overlay system covering the screen, or null.
  UIOverlay* covering_overlay(const Engine& engine) const;

 private:
  struct Claim {
    int touch;
    Ref<PointerTarget> target;
    glm::vec2 position;  // where the touch was last seen, pixels
  };
  PointerEvent event_for(const PointerTarget& target, glm::vec2 position) const;
  void begin_touch(const Scene& scene, const Touch& touch);
  void follow_touch(const Scene& scene, const Touch& touch);
  void cancel_claims();
  void follow_overlay_touch(Engine& engine, const Touch& touch);
  void write_on_screen_controls(TouchControls& controls);

  UILayout layout_;
  std::vector<Claim> claims_;
  std::vector<int> overlay_touches_;      // touches that went down on a covering overlay
  std::vector<std::string> held_keys_;    // keys the hold buttons held at the last input step
  std::vector<std::string> tapped_keys_;  // hold buttons pressed and released in this input step
};

// Registers UIRect, Text, Image, Button, Toggle, Slider, VirtualJoystick and HoldButton.
// Safe to call twice.
void register_ui_types();

}  // namespace mm
