#include "engine/platform/platform.hpp"

#include "engine/core/engine.hpp"
#include "engine/platform/platform_impl.hpp"

namespace mm {

// Esc and the gamepad's back button also hold "Back" (kBackKey), which closes an advert; a
// phone's back key ("AC Back") does what Esc does.
std::vector<KeyBinding> default_keyboard_bindings() {
  return {{"Space", "Fire"},   {"M", "Missile"},     {"K", "Kick"},      {"X", "Special"}, {"T", "TransformBack"},
          {"Escape", "Pause"}, {"P", "Pause"},       {"R", "Up"},        {"F", "Down"},    {"Q", "YawLeft"},
          {"E", "YawRight"},   {"B", "Brake"},       {"H", "Horn"},      {"J", "Jump"},    {"C", "Crouch"},
          {"Escape", "Back"},  {"AC Back", "Pause"}, {"AC Back", "Back"}};
}

std::vector<KeyBinding> default_gamepad_bindings() {
  return {{"a", "Fire"},
          {"x", "Missile"},
          {"b", "Kick"},
          {"y", "Special"},
          {"back", "TransformBack"},
          {"start", "Pause"},
          {"righttrigger", "Up"},
          {"lefttrigger", "Down"},
          {"leftshoulder", "YawLeft"},
          {"rightshoulder", "YawRight"},
          {"back", "Back"}};
}

namespace {

bool app_event_of(Uint32 type, AppEvent& out) {
  switch (type) {
    case SDL_APP_WILLENTERBACKGROUND: out = AppEvent::Background; return true;
    case SDL_APP_DIDENTERFOREGROUND: out = AppEvent::Foreground; return true;
    case SDL_APP_LOWMEMORY: out = AppEvent::LowMemory; return true;
    case SDL_APP_TERMINATING: out = AppEvent::Terminating; return true;
    default: return false;
  }
}

}  // namespace

void Platform::wait_for_events(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

bool Platform::pump_events() {
  Impl& p = *impl_;
  bool open = true;
  p.debug.run_queued();  // console lines typed in the last frame, outside any frame
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    if (AppEvent event; p.engine && app_event_of(e.type, event)) {
      // A phone's app going out of sight loses the focus as a desktop window does: the same
      // pause, then the engine's systems go quiet.
      if (event == AppEvent::Background) p.input->focus_lost();
      p.engine->app_event(event);
      if (event == AppEvent::Terminating) open = false;
      continue;
    }
    if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) p.resized();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        p.input->focus_lost();
        if (on_focus_lost) on_focus_lost();
      }
      continue;
    }
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == p.debug_key) {
      p.debug.toggle();
      continue;
    }
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == p.overlay_key) p.overlay = !p.overlay;
    if (p.debug.handle_event(e)) continue;  // the overlay's alone: a press on its windows, typing
    p.input->handle(e);
  }
  return open;
}

}  // namespace mm
