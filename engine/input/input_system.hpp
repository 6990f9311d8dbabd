#pragma once
// The input step: one InputSystem per engine owns the touch-control state and the devices
// (input sources) that feed it. At the input step of every frame it clears last frame's
// edges, then polls each source in the order they were added; everything after the input
// step in that frame sees one consistent state.
//
//   const TouchControls& c = touch_controls(engine());
//   if (c.key_held("W")) ...;  float h = c.axis("Horizontal");
//
// Window backends (keyboard and mouse, real touch, gamepad) are InputSources added by the
// program; the ScriptInput source is always there for the scenario runner and the console.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/input/input_journal.hpp"
#include "engine/input/touch_controls.hpp"

namespace mm {

// A device. poll() writes what happened since the last poll into the state, under the
// device's own InputOrigin. A keyboard source maps its keys onto the axes itself
// (A/D and the arrows onto "Horizontal", W/S onto "Vertical").
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void poll(TouchControls& controls) = 0;
};

// Commands from the scenario runner, queued between frames and applied in order at the next
// input step. The pointer it drives is touch 0.
class ScriptInput : public InputSource {
 public:
  void key(std::string name, bool down) { events_.push_back(KeyEvent{std::move(name), down}); }
  // False for an unknown axis name (nothing is queued).
  bool axis(std::string name, float value);
  void pointer_down(glm::vec2 position) { events_.push_back(PointerEvent{PointerEvent::Down, position}); }
  void pointer_up(glm::vec2 position) { events_.push_back(PointerEvent{PointerEvent::Up, position}); }
  void pointer_move(glm::vec2 position) { events_.push_back(PointerEvent{PointerEvent::Move, position}); }
  // The window losing the input focus, as the platform reports it (keys the runner holds
  // stay held).
  void focus_lost() { focus_lost_ = true; }
  std::size_t pending() const { return events_.size() + (focus_lost_ ? 1 : 0); }

  void poll(TouchControls& controls) override;

 private:
  struct KeyEvent {
    std::string name;
    bool down;
  };
  struct AxisEvent {
    std::string name;
    float value;
  };
  struct PointerEvent {
    enum Kind { Down, Up, Move } kind;
    glm::vec2 position;
  };
  std::vector<std::variant<KeyEvent, AxisEvent, PointerEvent>> events_;
  bool focus_lost_ = false;
};

class InputSystem : public EngineSystem {
 public:
  InputSystem();

  TouchControls& controls() { return controls_; }
  const TouchControls& controls() const { return controls_; }
  ScriptInput& script() { return *script_; }
  InputSource& add_source(std::unique_ptr<InputSource> source);

  // Clears edges and polls the sources, once per frame however often it is called, so
  // systems that read input in their own input step can make sure it is fresh.
  void poll(Engine& engine);
  void input(Engine& engine) override { poll(engine); }
  // Going to the background loses the focus (what a focus-loss shortcut answers, the pause
  // button) at the next input step.
  void app_event(Engine& engine, AppEvent event) override;

  // While set, what the sources write at each poll is appended to `journal` (a recording).
  void record_into(InputJournal* journal) { journal_ = journal; }
  // While set, only this source (one added here) is polled: a replay, whose recording is the
  // whole input, while the window's devices rest. Null polls every source again.
  void poll_only(InputSource* source) { only_ = source; }

 private:
  TouchControls controls_;
  std::vector<std::unique_ptr<InputSource>> sources_;
  ScriptInput* script_ = nullptr;
  std::optional<std::uint64_t> polled_frame_;
  bool background_pending_ = false;
  InputJournal* journal_ = nullptr;
  InputSource* only_ = nullptr;
};

// The engine's touch controls; an idle state (nothing held, axes 0) when the engine has no
// InputSystem, so behaviours need no check.
const TouchControls& touch_controls(const Engine& engine);

// The input module places no components in scenes (the on-screen joystick and hold buttons
// are UI components, laid out by UIRect: engine/ui/touch_widgets.hpp). Kept so every module
// registers the same way. Safe to call twice.
void register_input_types();

}  // namespace mm
