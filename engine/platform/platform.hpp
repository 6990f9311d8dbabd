#pragma once
// Platform: the desktop presentation of the engine — a window with an OpenGL ES 3.0 context
// (a desktop core context only where ES is unavailable), the UI drawn with Dear ImGui, sound
// through SDL audio, and keyboard, mouse, touch and gamepad input.
//
//   std::string error;
//   auto platform = Platform::create(PlatformDef{}, &error);   // null, with the reason
//   platform->install(engine);          // render, UI drawing, audio and input systems
//   while (platform->pump_events() && !engine.quit_requested()) {
//     engine.frame(dt);                 // the render step draws into the back buffer
//     platform->present();
//   }
//
// With no display, SDL_VIDEODRIVER=offscreen still gives a software GL context (screenshots
// work). With no sound card the sound falls back to SDL's dummy driver and plays silently.
// One Platform at a time per process; destroy the engine it is installed in first (its UI
// drawer needs the platform's ImGui context).
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace mm {

class DebugOverlay;
class Engine;

// A device control and the touch-control key name it holds. Keyboard controls are SDL key
// names ("Space", "Left Ctrl", "K"); gamepad buttons are SDL game-controller button names
// ("a", "b", "x", "y", "back", "start", "leftshoulder", "rightshoulder") or the triggers
// "lefttrigger" / "righttrigger".
struct KeyBinding {
  std::string control;
  std::string key;
};

// W/S and the up/down arrows drive "Vertical", A/D and left/right "Horizontal" (keyboard);
// the left stick and the d-pad drive both (gamepad). These lists add the held keys.
std::vector<KeyBinding> default_keyboard_bindings();
std::vector<KeyBinding> default_gamepad_bindings();

struct PlatformDef {
  int width = 1280;  // window size in screen units; ignored when fullscreen
  int height = 720;
  bool fullscreen = false;  // the desktop's resolution
  bool resizable = true;
  bool vsync = true;
  bool desktop_gl_only = false;  // skip the ES 3.0 attempt: the desktop fallback, for its tests
  std::string title = "Metromorph";
  std::vector<KeyBinding> keyboard = default_keyboard_bindings();
  std::vector<KeyBinding> gamepad = default_gamepad_bindings();
  std::string overlay_key = "F3";  // toggles the frame-time overlay
  std::string debug_key = "F1";    // toggles the debug overlay (scene tree, timelines, console)
  bool sound = true;               // false: no audio device is opened
  // Pixels per inch the UI is laid out for (UILayout::set_dpi); 0 asks the display. A desktop
  // window can pretend to be a phone's screen with its size and this.
  float dpi = 0.0f;
  std::filesystem::path shader_cache;  // linked shader programs kept between runs; empty: none
};

// What the last presented frames cost; shown by the frame-time overlay. Both rates come
// from the same frames: fps is 1000 / frame_ms.
struct FrameStats {
  double fps = 0.0;       // frames per second over the frames of frame_ms
  double frame_ms = 0.0;  // mean wall time between presents over the last half second
  int draw_calls = 0;     // GL draw calls of the scene in the last frame
  int objects = 0;        // renderers drawn in the last frame
};

// The frame times of the last `span_ms` (at least the newest frame): their mean and the
// rate that mean gives.
class FrameTimeWindow {
 public:
  explicit FrameTimeWindow(double span_ms = 500.0) : span_ms_(span_ms) {}
  void add(double frame_ms);
  double mean_ms() const { return times_.empty() ? 0.0 : sum_ms_ / double(times_.size()); }
  double fps() const { return sum_ms_ > 0.0 ? 1000.0 * double(times_.size()) / sum_ms_ : 0.0; }
  std::size_t frames() const { return times_.size(); }

 private:
  double span_ms_;
  double sum_ms_ = 0.0;
  std::deque<double> times_;
};

class Platform {
 public:
  static std::unique_ptr<Platform> create(const PlatformDef& def, std::string* error = nullptr);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Adds what the engine lacks of InputSystem and UISystem, then the SDL input source, a
  // RenderSystem on the GL backend, the UI drawer, and an AudioSystem on the SDL backend.
  // Call before the headless program would add its own render and audio systems (an engine
  // that already has an AudioSystem keeps it, with a warning in the log).
  void install(Engine& engine);

  // Reads the window's events into the input source. False when the window was closed.
  // SDL's application events (a phone's background, foreground, low memory, terminating)
  // go to the installed engine's Engine::app_event; terminating ends the loop.
  bool pump_events();
  // Sleeps until an event comes or the time is up (the app in the background draws nothing).
  void wait_for_events(int milliseconds);
  // Shows the frame drawn by the engine's render step.
  void present();

  // Writes the frame drawn by the last render step as a PNG. Call after Engine::frame and
  // before present(). False, with the reason, when it cannot.
  bool screenshot(const std::filesystem::path& path, std::string* error = nullptr);

  glm::ivec2 drawable_size() const;    // pixels
  double refresh_hz() const;           // the window's display mode; 0 when it does not say
  bool desktop_gl() const;             // true when ES 3.0 was unavailable
  std::string gl_description() const;  // "OpenGL ES 3.2 Mesa ... (llvmpipe ...)"
  bool sound_device() const;           // false when sound plays into the dummy driver or nowhere

  const FrameStats& stats() const;
  void set_overlay_visible(bool visible);
  bool overlay_visible() const;
  // The debug overlay (engine/platform/debug_overlay.hpp): its console hook, its visibility.
  DebugOverlay& debug_overlay();

  // Called when the window loses the input focus. The keys, buttons and touches held then
  // are released and the touch controls report the loss at the next input step
  // (TouchControls::focus_lost), where a KeyShortcut with focusLost presses its button.
  std::function<void()> on_focus_lost;

  struct Impl;

 private:
  explicit Platform(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace mm
