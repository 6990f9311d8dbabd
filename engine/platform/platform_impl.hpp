#pragma once
// What a Platform holds (internal to engine/platform).
#include <chrono>
#include <memory>
#include <string>

#include <SDL.h>

#include "engine/platform/debug_overlay.hpp"
#include "engine/platform/gl_backend.hpp"
#include "engine/platform/platform.hpp"
#include "engine/platform/sdl_input.hpp"
#include "engine/platform/ui_fonts.hpp"

namespace mm {

class Engine;

struct Platform::Impl {
  PlatformDef def;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool desktop = false;
  bool imgui_sdl = false, imgui_gl = false;
  SDL_Keycode overlay_key = SDLK_UNKNOWN;
  bool overlay = false;
  SDL_Keycode debug_key = SDLK_UNKNOWN;
  DebugOverlay debug;
  // Shared with the engine's systems, so either may be destroyed first.
  std::shared_ptr<GlRenderBackend> renderer;
  std::shared_ptr<SdlInput> input;
  std::string audio_driver;  // "" until installed, or with no device
  Engine* engine = nullptr;  // the one installed into; must outlive pump_events calls
  FrameStats stats;
  FrameTimeWindow frame_times;
  std::chrono::steady_clock::time_point last_present{};
  std::unique_ptr<UiFonts> fonts;  // made with ImGui's context; its atlas dies with the context

  ~Impl();
  void resized();
  void draw_overlay() const;
};

}  // namespace mm
