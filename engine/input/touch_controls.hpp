#pragma once
// The touch-control state every input device feeds and the game reads: held keys by name,
// the pointer (touch 0: the mouse, the scenario runner or a phone's first finger), further
// touches, the move axes "Horizontal" and "Vertical" and the look axes "Look X" and "Look Y"
// (a gamepad's right stick: a turn rate, right and up positive).
//
// Screen positions are pixels with the origin at the bottom-left corner and y up, the same
// space the UI lays its rectangles out in.
//
// Edges ("went down / came up in this frame") are cleared by begin_frame() at the input step
// of the next frame, so a change made between frames is seen by exactly one frame's steps.
// Several origins (keyboard, gamepad, on-screen buttons, the runner) may hold the same key or
// push the same axis: a key is held while any origin holds it, an axis reads the sum of the
// origins' values clamped to [-1, 1]. Main thread only.
//
// "Back" is the key name of the platform's back action (Esc, a gamepad's back button, a
// phone's back key); it closes whatever is in front (a full-screen advert).
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace mm {

struct InputEvent;

// Who holds a key or pushes an axis; each origin releases only what it holds itself.
enum class InputOrigin : std::uint8_t { Script, Keyboard, Gamepad, Touch, OnScreen };
inline constexpr std::size_t kInputOrigins = 5;

inline constexpr std::string_view kBackKey = "Back";

struct Touch {
  int id = 0;
  glm::vec2 position{0.0f};  // pixels, y up from the bottom-left corner
  glm::vec2 previous{0.0f};  // where it was at the start of this frame (where it went down, if it began)
  bool began = false;        // went down in this frame
  bool ended = false;        // came up in this frame; gone at the next begin_frame()
  bool on_ui = false;        // went down on a UI control or an overlay (the UI step marks it)
  bool held() const { return !ended; }
  glm::vec2 moved() const { return position - previous; }  // pixels, in this frame
};

class TouchControls {
 public:
  // --- reading (game code) ---
  // Key names are case-insensitive ASCII: "W", "w" and "W" name the same key.
  bool key_held(std::string_view key) const;
  bool key_pressed(std::string_view key) const;   // went down in this frame
  bool key_released(std::string_view key) const;  // came up in this frame

  // Pointer button 0, which is touch 0.
  bool pointer_down() const;  // went down in this frame
  bool pointer_held() const;
  bool pointer_up() const;  // came up in this frame
  // Last known position of touch 0 (kept after it lifts; a hovering mouse moves it too).
  glm::vec2 pointer_position() const { return pointer_position_; }

  // "Horizontal", "Vertical", "Look X" or "Look Y", in [-1, 1]; any other name reads 0.
  float axis(std::string_view name) const;
  static bool is_axis(std::string_view name);
  static constexpr std::string_view kAxisNames[] = {"Horizontal", "Vertical", "Look X", "Look Y"};

  // Every touch held now or ended in this frame, by rising id.
  const std::vector<Touch>& touches() const { return touches_; }
  // How far the touches that did not go down on the UI moved in this frame, summed (pixels):
  // a drag on the free part of the screen, which turns a camera.
  glm::vec2 free_drag() const;

  // The window lost the input focus in this frame (a phone app sent to the background).
  bool focus_lost() const { return focus_lost_; }

  // --- taking a press (whoever acts on a press first keeps it from the others) ---
  // True when `key` went down in this frame and nobody took the press yet; afterwards
  // key_pressed(key) reads false for the rest of the frame. Whether it is held is unchanged.
  bool take_press(std::string_view key);
  // Takes every key press of this frame (a full-screen advert takes the keyboard).
  void take_all_presses();

  // --- writing (input sources, the UI's on-screen controls) ---
  void set_key(InputOrigin origin, std::string_view key, bool down);
  // False for an unknown axis name. The value is clamped to [-1, 1].
  bool set_axis(InputOrigin origin, std::string_view name, float value);
  float axis_from(InputOrigin origin, std::string_view name) const;
  // Touch 0 also moves the pointer position.
  void touch_down(int id, glm::vec2 position);
  void touch_move(int id, glm::vec2 position);
  void touch_up(int id, glm::vec2 position);
  // The UI took this touch: it went down on a control. Nothing for an unknown id.
  void mark_on_ui(int id);
  // A pointer that moves with no button held (a mouse).
  void hover(glm::vec2 position);
  // Lifts everything an origin holds: a device unplugged, the window lost focus.
  void release_all(InputOrigin origin);
  // Reports the loss of the input focus to this frame's steps.
  void lose_focus();

  // Clears last frame's edges and forgets ended touches. Called once per frame by the
  // input step before the sources are polled.
  void begin_frame();

  // While set, every write above (not mark_on_ui, which the UI derives) is also appended to
  // `journal` (engine/input/input_journal.hpp). Null stops it.
  void set_journal(std::vector<InputEvent>* journal) { journal_ = journal; }

 private:
  struct KeyState {
    std::uint8_t holders = 0;  // one bit per InputOrigin
    bool pressed = false;
    bool released = false;
  };
  const KeyState* find_key(std::string_view key) const;
  KeyState* find_key(std::string_view key);
  const Touch* find_touch(int id) const;
  Touch* find_touch(int id);

  std::map<std::string, KeyState, std::less<>> keys_;  // by upper-cased name
  std::vector<Touch> touches_;
  glm::vec2 pointer_position_{0.0f};
  bool focus_lost_ = false;
  std::vector<InputEvent>* journal_ = nullptr;
  void note(InputEvent event);
  std::array<std::array<float, kInputOrigins>, std::size(kAxisNames)> axes_{};  // [axis][origin]
};

}  // namespace mm
