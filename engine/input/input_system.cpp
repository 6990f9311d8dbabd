/*
 * Queues scripted input and feeds it, with the other sources, into one touch-control state at most
 * once per frame. Script commands and a move to the background wait between frames.
 * InputSystem::poll clears the edges, lets the sources write, then applies the pending focus loss,
 * with the journal attached just for that span.
 */
#include "engine/input/input_system.hpp"

#include "engine/data/registry.hpp"

namespace mm {

bool ScriptInput::axis(std::string name, float value) {
  if (!TouchControls::is_axis(name)) return false;
  events_.push_back(AxisEvent{std::move(name), value});
  return true;
}

void ScriptInput::poll(TouchControls& controls) {
  for (const auto& e : events_) {
    if (const auto* k = std::get_if<KeyEvent>(&e)) {
      controls.set_key(InputOrigin::Script, k->name, k->down);
    } else if (const auto* a = std::get_if<AxisEvent>(&e)) {
      controls.set_axis(InputOrigin::Script, a->name, a->value);
    } else if (const auto* p = std::get_if<PointerEvent>(&e)) {
      switch (p->kind) {
        case PointerEvent::Down: controls.touch_down(0, p->position); break;
        case PointerEvent::Up: controls.touch_up(0, p->position); break;
        case PointerEvent::Move:
          // Asked for each move, after the earlier events were applied, so a down queued before it
          // counts.
          if (controls.pointer_held()) controls.touch_move(0, p->position);
          else controls.hover(p->position);
          break;
      }
    }
  }
  events_.clear();
  // Applied after the queue, whenever it was reported.
  if (focus_lost_) controls.lose_focus();
  focus_lost_ = false;
}

InputSystem::InputSystem() {
  auto script = std::make_unique<ScriptInput>();
  // Taken before the move empties script; the object itself stays put when sources_ grows.
  script_ = script.get();
  sources_.push_back(std::move(script));
}

InputSource& InputSystem::add_source(std::unique_ptr<InputSource> source) {
  sources_.push_back(std::move(source));
  return *sources_.back();
}

void InputSystem::poll(Engine& engine) {
  std::uint64_t frame = engine.time().frame;
  // polled_frame_ starts empty, so frame 0 is polled too.
  if (polled_frame_ == frame) return;
  polled_frame_ = frame;
  controls_.begin_frame();
  // What the sources and a move to the background write is journalled for a recording.
  controls_.set_journal(journal_);
  for (auto& s : sources_)
    if (!only_ || s.get() == only_) s->poll(controls_);
  // Outside the only_ filter, so it also happens in a replay, and before the journal is detached,
  // so it is recorded.
  if (background_pending_) controls_.lose_focus();
  background_pending_ = false;
  controls_.set_journal(nullptr);
}

void InputSystem::app_event(Engine&, AppEvent event) {
  if (event == AppEvent::Background) background_pending_ = true;
}

const TouchControls& touch_controls(const Engine& engine) {
  static const TouchControls idle;
  const InputSystem* input = engine.system<InputSystem>();
  return input ? input->controls() : idle;
}

void register_input_types() { register_core_types(); }

}  // namespace mm
