#pragma once
// The desktop's input devices as one InputSource (internal to engine/platform): the keyboard
// (axes and bound keys), the mouse as touch 0, real touches, and SDL game controllers (left
// stick and d-pad: "Horizontal"/"Vertical"; right stick: "Look X"/"Look Y").
// Platform::pump_events hands it the window's events; they take effect at the next input
// step, so every step of that frame sees them. A key that goes down and up again between two
// input steps is still pressed (and released) in the next frame; the axes follow the keys
// held at the input step.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/input/input_system.hpp"
#include "engine/platform/platform.hpp"

namespace mm {

class SdlInput : public InputSource {
 public:
  // Throws std::invalid_argument naming a control SDL does not know.
  SdlInput(SDL_Window* window, const std::vector<KeyBinding>& keyboard, const std::vector<KeyBinding>& gamepad);
  ~SdlInput() override;

  void handle(const SDL_Event& event);
  // Lets go of every key, button and touch this source holds.
  void release_everything() { release_pending_ = true; }
  // The window lost the input focus: everything held is let go and the touch controls
  // report the loss (TouchControls::focus_lost) at the next poll.
  void focus_lost() {
    release_pending_ = true;
    focus_lost_pending_ = true;
  }

  void poll(TouchControls& controls) override;

 private:
  struct PadBinding {
    int button = -1;   // SDL_GameControllerButton, or -1 for a trigger
    int trigger = -1;  // SDL_GameControllerAxis of a trigger
    std::string key;
  };
  glm::vec2 window_to_pixels(int x, int y) const;
  glm::vec2 finger_to_pixels(float x, float y) const;
  void apply(TouchControls& c, const SDL_Event& e);
  void apply_keyboard(TouchControls& c);
  void apply_gamepads(TouchControls& c);
  void release(TouchControls& c);
  int touch_id_for(SDL_FingerID finger, bool create);

  SDL_Window* window_;
  std::multimap<std::string, SDL_Keycode> key_bindings_;  // key name -> keys that hold it
  std::vector<PadBinding> pad_bindings_;
  std::vector<SDL_Event> queue_;
  std::map<SDL_Keycode, bool> down_;
  std::set<SDL_Keycode> went_down_;       // keys that went down since the last poll
  std::map<std::string, bool> reported_;  // key name -> held at the last poll
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  std::map<SDL_FingerID, int> fingers_;  // SDL finger -> touch id
  bool mouse_held_ = false;
  bool release_pending_ = false;
  bool focus_lost_pending_ = false;
};

}  // namespace mm
