/*
 * Turns SDL keyboard, mouse, touch and game controller input into axes, keys and touches on a
 * TouchControls. Input events are only queued as they arrive, while controllers are opened and
 * closed at once; poll then replays the queue in order and samples the held state. Keyboard keys
 * go through two sets, one for what is down now and one for what went down since the last poll, so
 * that short taps survive. Controllers are read directly at each poll. A pending release overrides
 * all of this for one poll and lets go of everything held.
 */
#include "engine/platform/sdl_input.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace mm {

namespace {

constexpr float kStickDeadZone = 0.2f;     // fraction of the stick's travel ignored
constexpr float kTriggerThreshold = 0.5f;  // fraction of a trigger's travel that holds its key

// Two alternative keys for each direction of an axis; either one is enough to push it.
struct AxisKeys {
  const char* axis;
  SDL_Keycode negative[2];
  SDL_Keycode positive[2];
};
constexpr AxisKeys kAxisKeys[] = {{"Horizontal", {SDLK_a, SDLK_LEFT}, {SDLK_d, SDLK_RIGHT}},
                                  {"Vertical", {SDLK_s, SDLK_DOWN}, {SDLK_w, SDLK_UP}}};

// The travel left outside the dead zone is rescaled, so output starts from 0 at its edge instead
// of jumping to 0.2: a reading of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. The clamp catches -32768,
// which divides to slightly below -1.
float stick(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  float v = SDL_GameControllerGetAxis(pad, axis) / 32767.0f;
  if (std::fabs(v) < kStickDeadZone) return 0.0f;
  return std::clamp((v - std::copysign(kStickDeadZone, v)) / (1.0f - kStickDeadZone), -1.0f, 1.0f);
}

}  // namespace

SdlInput::SdlInput(SDL_Window* window, const std::vector<KeyBinding>& keyboard, const std::vector<KeyBinding>& gamepad)
    : window_(window) {
  for (const auto& b : keyboard) {
    SDL_Keycode code = SDL_GetKeyFromName(b.control.c_str());
    if (code == SDLK_UNKNOWN)
      throw std::invalid_argument("keyboard binding for \"" + b.key + "\": unknown key \"" + b.control + "\"");
    // A multimap, so several keys may hold one name and one key may serve several names.
    key_bindings_.emplace(b.key, code);
  }
  for (const auto& b : gamepad) {
    PadBinding p;
    p.key = b.key;
    // SDL reports triggers as axes, not buttons. Leaving button at -1 is what makes apply_gamepads
    // read the axis instead.
    if (b.control == "lefttrigger" || b.control == "righttrigger") {
      p.trigger = SDL_GameControllerGetAxisFromString(b.control.c_str());
    } else {
      p.button = SDL_GameControllerGetButtonFromString(b.control.c_str());
      if (p.button == SDL_CONTROLLER_BUTTON_INVALID)
        throw std::invalid_argument("gamepad binding for \"" + b.key + "\": unknown button \"" + b.control + "\"");
    }
    pad_bindings_.push_back(p);
  }
}

SdlInput::~SdlInput() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

void SdlInput::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // On this event `which` is a device index, but on removal it is an instance id, so the pad
      // is stored under its instance id for the removal to find it.
      if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(event.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: queue_.push_back(event); return;
    default: return;
  }
}

glm::vec2 SdlInput::window_to_pixels(int x, int y) const {
  // Mouse events come in window units with y downwards; the result is in drawable pixels with y
  // upwards. In an 800x600 window with a 1600x1200 drawable, (100, 50) becomes (200, 1100).
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  float sx = float(dw) / float(std::max(ww, 1)), sy = float(dh) / float(std::max(wh, 1));
  return {x * sx, float(dh) - y * sy};
}

glm::vec2 SdlInput::finger_to_pixels(float x, float y) const {
  int dw = 1, dh = 1;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  return {x * float(dw), (1.0f - y) * float(dh)};
}

// Touch 0 is the mouse, or the first finger when the mouse is not held; fingers take the
// lowest free id so a phone's first finger is the pointer.
int SdlInput::touch_id_for(SDL_FingerID finger, bool create) {
  if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
  // Motion and release of a finger with no touch, such as one let go by release(), must not start
  // a new one.
  if (!create) return -1;
  std::set<int> used;
  for (auto& [f, id] : fingers_) used.insert(id);
  // With the mouse held, the first finger therefore gets 1 and the next 2.
  if (mouse_held_) used.insert(0);
  int id = 0;
  while (used.count(id)) ++id;
  fingers_[finger] = id;
  return id;
}

void SdlInput::apply(TouchControls& c, const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      if (!e.key.repeat) {
        bool& down = down_[e.key.keysym.sym];
        // Only a change from up to down counts as a new press.
        if (!down) went_down_.insert(e.key.keysym.sym);
        down = true;
      }
      break;
    case SDL_KEYUP: down_[e.key.keysym.sym] = false; break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also makes mouse events out of touches; these are skipped because the finger events
      // already report them.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouse_held_) break;
      mouse_held_ = true;
      c.touch_down(0, window_to_pixels(e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouse_held_) break;
      mouse_held_ = false;
      c.touch_up(0, window_to_pixels(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      if (mouse_held_) c.touch_move(0, window_to_pixels(e.motion.x, e.motion.y));
      else c.hover(window_to_pixels(e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
      c.touch_down(touch_id_for(e.tfinger.fingerId, true), finger_to_pixels(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      if (int id = touch_id_for(e.tfinger.fingerId, false); id >= 0)
        c.touch_move(id, finger_to_pixels(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (int id = touch_id_for(e.tfinger.fingerId, false); id >= 0) {
        c.touch_up(id, finger_to_pixels(e.tfinger.x, e.tfinger.y));
        // Frees the id for the next finger.
        fingers_.erase(e.tfinger.fingerId);
      }
      break;
    default: break;
  }
}

void SdlInput::apply_keyboard(TouchControls& c) {
  auto held = [&](SDL_Keycode k) {
    auto it = down_.find(k);
    return it != down_.end() && it->second;
  };
  for (const AxisKeys& a : kAxisKeys) {
    // Opposite directions held together cancel to 0.
    float v = (held(a.positive[0]) || held(a.positive[1]) ? 1.0f : 0.0f) -
              (held(a.negative[0]) || held(a.negative[1]) ? 1.0f : 0.0f);
    c.set_axis(InputOrigin::Keyboard, a.axis, v);
  }
  // A key that went down since the last poll counts as pressed this frame even when it is
  // already up again (a tap shorter than a frame): down and up, so the frame sees the
  // press and the release. One released and pressed again stays held with both edges.
  for (auto it = key_bindings_.begin(); it != key_bindings_.end();) {
    // Handles all keys bound to one name together, so letting go of one while another is held does
    // not release the name.
    auto range = key_bindings_.equal_range(it->first);
    bool now = std::any_of(range.first, range.second, [&](const auto& kv) { return held(kv.second); });
    bool pressed =
        std::any_of(range.first, range.second, [&](const auto& kv) { return went_down_.count(kv.second) > 0; });
    bool& reported = reported_[it->first];
    // Ends the earlier hold first, so a release and new press between polls sends up, then down.
    if (pressed && reported) c.set_key(InputOrigin::Keyboard, it->first, false);
    if (pressed || now) c.set_key(InputOrigin::Keyboard, it->first, true);
    if (!now) c.set_key(InputOrigin::Keyboard, it->first, false);
    reported = now;
    it = range.second;
  }
  // Cleared only after the loop, since one key can be bound to several names.
  went_down_.clear();
}

void SdlInput::apply_gamepads(TouchControls& c) {
  glm::vec2 axes(0.0f), look(0.0f);
  std::map<std::string, bool> keys;
  // Enters every bound name as not held, so a name is still reported as released when its pad has
  // been unplugged.
  for (const auto& b : pad_bindings_) keys[b.key] = keys[b.key];
  for (auto& [id, pad] : pads_) {
    axes.x += stick(pad, SDL_CONTROLLER_AXIS_LEFTX);
    axes.y -= stick(pad, SDL_CONTROLLER_AXIS_LEFTY);  // SDL's stick y grows downwards
    look.x += stick(pad, SDL_CONTROLLER_AXIS_RIGHTX);
    look.y -= stick(pad, SDL_CONTROLLER_AXIS_RIGHTY);
    axes.x += SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) -
              SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    axes.y += SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP) -
              SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    for (const auto& b : pad_bindings_) {
      bool on = b.button >= 0
                    ? SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b.button)) != 0
                    : SDL_GameControllerGetAxis(pad, static_cast<SDL_GameControllerAxis>(b.trigger)) / 32767.0f >
                          kTriggerThreshold;
      // Any pad or binding that is on holds the name.
      keys[b.key] = keys[b.key] || on;
    }
  }
  c.set_axis(InputOrigin::Gamepad, "Horizontal", axes.x);
  c.set_axis(InputOrigin::Gamepad, "Vertical", axes.y);
  c.set_axis(InputOrigin::Gamepad, "Look X", look.x);
  c.set_axis(InputOrigin::Gamepad, "Look Y", look.y);
  for (auto& [key, on] : keys) c.set_key(InputOrigin::Gamepad, key, on);
}

void SdlInput::release(TouchControls& c) {
  // A key still physically down now counts as up, and its repeats are ignored, so it must be
  // pressed anew to register.
  down_.clear();
  went_down_.clear();
  reported_.clear();
  c.release_all(InputOrigin::Keyboard);
  c.release_all(InputOrigin::Gamepad);
  if (mouse_held_) c.touch_up(0, c.pointer_position());
  mouse_held_ = false;
  for (const Touch& t : c.touches())
    for (auto& [finger, id] : fingers_)
      if (id == t.id) c.touch_up(id, t.position);
  fingers_.clear();
}

void SdlInput::poll(TouchControls& controls) {
  // Events go in before any release, so a touch that began in this queue is let go too.
  for (const SDL_Event& e : queue_) apply(controls, e);
  queue_.clear();
  if (focus_lost_pending_) controls.lose_focus();
  focus_lost_pending_ = false;
  if (release_pending_) {
    release(controls);
    release_pending_ = false;
    // Skips the held state for this poll; otherwise a pad button still down would be pressed again
    // at once.
    return;
  }
  apply_keyboard(controls);
  apply_gamepads(controls);
}

}  // namespace mm
