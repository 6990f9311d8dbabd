/*
 * Opens the process's one SDL window with its GL context, starts Dear ImGui, and plugs rendering,
 * UI drawing, input and sound into an engine. Creation fills an Impl step by step; when a step
 * fails, the Impl destructor undoes what was started and the caller gets null with a reason.
 * Installing then adds systems that share the platform's renderer and input source through thin
 * wrappers. After each engine frame, present swaps the buffers and updates the timing figures,
 * which the overlay shows when it is next drawn. The engine holds callbacks into the platform, so
 * it must be destroyed first.
 */
#include "engine/platform/platform.hpp"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include <GLES3/gl3.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>

#include "engine/audio/audio_system.hpp"
#include "engine/platform/platform_impl.hpp"
#include "engine/platform/sdl_audio.hpp"
#include "engine/platform/ui_drawer.hpp"
#include "engine/platform/ui_fonts.hpp"
#include "engine/ui/ui_system.hpp"

namespace mm {

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The frame-time overlay, in UI units (it grows and shrinks with the window as the UI does).
constexpr float kOverlayText = 20.0f;
constexpr float kOverlayMargin = 10.0f;
constexpr float kOverlayPadding = 8.0f;

// Set by create once SDL has started and cleared by the Impl destructor, which lets a new Platform
// be made after the old one is gone.
bool g_platform_alive = false;

// Engine systems own their backends; the platform keeps a share to feed and measure them.
class SharedRenderBackend : public RenderBackend {
 public:
  explicit SharedRenderBackend(std::shared_ptr<GlRenderBackend> b) : backend_(std::move(b)) {}
  void draw(const FrameView& frame) override { backend_->draw(frame); }
  float screen_aspect() const override { return backend_->screen_aspect(); }
  std::size_t release_caches() override { return backend_->release_caches(); }

 private:
  std::shared_ptr<GlRenderBackend> backend_;
};
class SharedInput : public InputSource {
 public:
  explicit SharedInput(std::shared_ptr<SdlInput> s) : source_(std::move(s)) {}
  void poll(TouchControls& c) override { source_->poll(c); }

 private:
  std::shared_ptr<SdlInput> source_;
};

void set_context_attributes(bool desktop) {
  // Clears what the previous attempt asked for, so the desktop try doesn't inherit ES settings.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, desktop ? SDL_GL_CONTEXT_PROFILE_CORE : SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, desktop ? 3 : 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

// A window with an ES 3.0 context, or a desktop 3.3 core one where ES is unavailable.
bool open_window(Platform::Impl& p, std::string& error) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (p.def.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (p.def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Tries ES first, then desktop. The attributes must be set before the window is created, because
  // SDL chooses the window's pixel format from them; that is why a failed context also discards
  // its window. When both tries fail, the error holds the reason of the last one.
  for (bool desktop : {false, true}) {
    if (!desktop && p.def.desktop_gl_only) continue;
    set_context_attributes(desktop);
    p.window = SDL_CreateWindow(p.def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, p.def.width,
                                p.def.height, flags);
    if (!p.window) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      continue;
    }
    p.context = SDL_GL_CreateContext(p.window);
    if (p.context) {
      p.desktop = desktop;
      return true;
    }
    error = std::string("cannot make an OpenGL ES 3.0 or desktop 3.3 context: ") + SDL_GetError();
    SDL_DestroyWindow(p.window);
    p.window = nullptr;
  }
  return false;
}

void init_imgui(Platform::Impl& p) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // Keeps ImGui from writing its window layout to an ini file in the working directory.
  io.IniFilename = nullptr;
  p.fonts = std::make_unique<UiFonts>(kFontPath);
  if (!p.fonts->error().empty())
    std::fprintf(stderr, "platform: %s (fonts-dejavu-core); using ImGui's small default font\n",
                 p.fonts->error().c_str());
  ImGui::StyleColorsDark();
  ImGui::GetStyle().WindowRounding = 8.0f;
  // Both results are kept so that create can report a failure and the destructor shuts down only
  // the backends that started.
  p.imgui_sdl = ImGui_ImplSDL2_InitForOpenGL(p.window, p.context);
  // The GLSL version must match the kind of context open_window obtained.
  p.imgui_gl = ImGui_ImplOpenGL3_Init(p.desktop ? "#version 330 core" : "#version 300 es");
}

}  // namespace

// Tears down in reverse order of creation: ImGui's backends before its context, and everything
// that uses GL before the GL context. Resetting the renderer drops only the platform's share; the
// engine's render system holds another, so the GL objects go here only if the engine is already
// destroyed.
Platform::Impl::~Impl() {
  renderer.reset();  // its GL objects go while the context is current
  if (imgui_gl) ImGui_ImplOpenGL3_Shutdown();
  if (imgui_sdl) ImGui_ImplSDL2_Shutdown();
  if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
  g_platform_alive = false;
}

std::unique_ptr<Platform> Platform::create(const PlatformDef& def, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<Platform> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (g_platform_alive) return fail("a Platform already exists in this process");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
    return fail(std::string("cannot start SDL video: ") + SDL_GetError());
  // From here on a failed return destroys the Impl, whose destructor clears this flag and quits
  // SDL. Setting it before the Impl exists keeps the two paired.
  g_platform_alive = true;
  auto impl = std::make_unique<Impl>();
  impl->def = def;
  std::string why;
  if (!open_window(*impl, why)) return fail(why);
  SDL_GL_MakeCurrent(impl->window, impl->context);
  SDL_GL_SetSwapInterval(def.vsync ? 1 : 0);
  impl->overlay_key = SDL_GetKeyFromName(def.overlay_key.c_str());
  impl->debug_key = SDL_GetKeyFromName(def.debug_key.c_str());
  // Exceptions from either constructor become the same null result with a reason as the other
  // failures.
  try {
    impl->input = std::make_shared<SdlInput>(impl->window, def.keyboard, def.gamepad);
    impl->renderer = std::make_shared<GlRenderBackend>(impl->desktop, def.shader_cache);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  init_imgui(*impl);
  if (!impl->imgui_sdl || !impl->imgui_gl) return fail("cannot start Dear ImGui's SDL or OpenGL backend");
  // No engine is installed yet, so this sets only the renderer's viewport; install calls it again
  // for the UI layout.
  impl->resized();
  return std::unique_ptr<Platform>(new Platform(std::move(impl)));
}

Platform::Platform(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Platform::~Platform() = default;

void Platform::install(Engine& engine) {
  Impl& p = *impl_;
  p.engine = &engine;
  // The frame that asked for a scene (its loading panel) shows while the next one is built.
  engine.set_before_load([this] { present(); });
  // An existing input system is reused and just gains the SDL source beside those it already has.
  InputSystem* input = engine.system<InputSystem>();
  if (!input) input = &engine.add_system(std::make_unique<InputSystem>());
  input->add_source(std::make_unique<SharedInput>(p.input));
  if (!engine.system<UISystem>()) engine.add_system(std::make_unique<UISystem>());
  if (engine.system<RenderSystem>())
    engine.log().warning("platform: the engine already has a render system; the window shows the one added now");
  engine.add_system(std::make_unique<RenderSystem>(std::make_unique<SharedRenderBackend>(p.renderer)));
  // The callbacks refer to the Impl, which stays at one heap address for the platform's lifetime.
  // The frame-time overlay is drawn first, then the debug overlay.
  auto& drawer = engine.add_system(std::make_unique<UiDrawer>(
      [&p] {
        p.draw_overlay();
        p.debug.draw(*p.engine);
      },
      [&p](const std::string& name) { return p.renderer->target_texture(name); }, p.fonts.get()));
  drawer.set_input_override([&p] { return p.debug.feed_input(); });
  if (engine.system<AudioSystem>()) {
    engine.log().warning("platform: the engine already has an audio system; it keeps its backend");
  } else if (p.def.sound) {
    auto speaker = std::make_unique<SdlAudioBackend>(true);
    // The driver name is read before the backend moves into the audio system; sound_device judges
    // by it later.
    p.audio_driver = speaker->driver();
    if (!speaker->off_reason().empty()) engine.log().warning("sound is off: " + speaker->off_reason());
    engine.add_system(std::make_unique<AudioSystem>(std::move(speaker)));
  }
  // The UI system may have been added just now, so it needs the screen size and density before its
  // first layout.
  p.resized();
}

void FrameTimeWindow::add(double frame_ms) {
  // Written as a negated comparison so that NaN is refused too; it would otherwise stay in the
  // running sum for good.
  if (!(frame_ms >= 0.0)) return;  // a clock that stepped back
  times_.push_back(frame_ms);
  sum_ms_ += frame_ms;
  // Drop the oldest while the rest still span the window.
  while (times_.size() > 1 && sum_ms_ - times_.front() >= span_ms_) {
    sum_ms_ -= times_.front();
    times_.pop_front();
  }
}

void Platform::present() {
  Impl& p = *impl_;
  SDL_GL_SwapWindow(p.window);
  auto now = std::chrono::steady_clock::now();
  // A default time point means nothing has been presented yet; the first call only records its
  // time, as there is no interval to measure.
  if (p.last_present != decltype(now){}) {
    p.frame_times.add(std::chrono::duration<double, std::milli>(now - p.last_present).count());
    p.stats.frame_ms = p.frame_times.mean_ms();
    p.stats.fps = p.frame_times.fps();
  }
  p.last_present = now;
  // Taken after the swap, so these counts describe the frame just shown.
  p.stats.draw_calls = p.renderer->draw_calls();
  p.stats.objects = p.renderer->objects();
}

bool Platform::screenshot(const std::filesystem::path& path, std::string* error) {
  glm::ivec2 size = drawable_size();
  std::vector<unsigned char> pixels(static_cast<std::size_t>(size.x) * size.y * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    if (error) *error = "screenshot: reading the frame failed with GL error " + std::to_string(e);
    return false;
  }
  // GL's rows run bottom to top; PNG's top to bottom.
  const int stride = size.x * 4;
  // Starting at the last row with a negative stride makes the writer walk upwards through memory.
  // For a 2 x 3 image the stride is 8, and rows are read at offsets 16, 8 and 0.
  const unsigned char* last_row = pixels.data() + static_cast<std::size_t>(size.y - 1) * stride;
  if (!stbi_write_png(path.string().c_str(), size.x, size.y, 4, last_row, -stride)) {
    if (error) *error = "screenshot: cannot write " + path.string();
    return false;
  }
  return true;
}

glm::ivec2 Platform::drawable_size() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return {w, h};
}

double Platform::refresh_hz() const {
  SDL_DisplayMode mode{};
  // Zero stands for unknown, both when the query fails and when the mode carries no rate.
  if (SDL_GetWindowDisplayMode(impl_->window, &mode) != 0) return 0.0;
  return mode.refresh_rate > 0 ? mode.refresh_rate : 0.0;
}

bool Platform::desktop_gl() const { return impl_->desktop; }

std::string Platform::gl_description() const {
  auto str = [](GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "?");
  };
  return str(GL_VERSION) + " (" + str(GL_RENDERER) + ")";
}

// The driver name is filled in only when install opens the SDL backend, so this is false before
// install and when the engine kept its own audio system.
bool Platform::sound_device() const { return !impl_->audio_driver.empty() && impl_->audio_driver != "dummy"; }
const FrameStats& Platform::stats() const { return impl_->stats; }
void Platform::set_overlay_visible(bool visible) { impl_->overlay = visible; }
bool Platform::overlay_visible() const { return impl_->overlay; }
DebugOverlay& Platform::debug_overlay() { return impl_->debug; }

void Platform::Impl::resized() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  renderer->set_viewport({w, h});
  // The viewport is set even without an engine; the rest needs a UI system to tell.
  if (!engine) return;
  auto* ui = engine->system<UISystem>();
  if (!ui) return;
  ui->layout().set_screen_size({float(w), float(h)});
  float dpi = def.dpi;
  if (dpi <= 0.0f) {
    // SDL reports the density in window units; a high-density drawable has more pixels.
    float diagonal = 0.0f;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    // Scales the density by pixels per window unit: 96 dpi with a 1280-unit window and a
    // 2560-pixel drawable gives 192. If the display can't say, the configured value of 0 or less
    // is passed on.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &diagonal, nullptr, nullptr) == 0 && ww > 0)
      dpi = diagonal * float(w) / float(ww);
  }
  ui->layout().set_dpi(dpi);
}

// Sized in UI units like the rest of the UI, so it stays readable on a large window and
// fits on a small one.
void Platform::Impl::draw_overlay() const {
  if (!overlay) return;
  const UISystem* ui = engine ? engine->system<UISystem>() : nullptr;
  float scale = ui ? ui->layout().scale() : 1.0f;  // pixels per UI unit
  ImGuiIO& io = ImGui::GetIO();
  // Turns pixels into ImGui points, and falls back to 1 while the framebuffer scale isn't set.
  float points = io.DisplayFramebufferScale.x > 0.0f ? 1.0f / io.DisplayFramebufferScale.x : 1.0f;
  float unit = scale * points;  // points per UI unit
  ImGui::SetNextWindowPos(ImVec2(kOverlayMargin * unit, kOverlayMargin * unit));
  ImGui::SetNextWindowBgAlpha(0.6f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(kOverlayPadding * unit, kOverlayPadding * unit));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, kOverlayPadding * unit);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(kOverlayPadding * unit, kOverlayPadding * 0.5f * unit));
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                           ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                           ImGuiWindowFlags_NoFocusOnAppearing;
  // The font is requested at its final pixel size to stay sharp. With scale 2 and a framebuffer
  // scale of 2, unit is 1 and the request is 40 pixels; a font baked at 40 then gets a window
  // scale of 0.5, giving 20 points, which is 40 pixels on screen.
  ImFont* font = fonts ? fonts->font(kOverlayText * scale) : nullptr;
  if (font) ImGui::PushFont(font);
  ImGui::Begin("##frame-time", nullptr, flags);
  // The font is baked in pixels; ImGui lays out in points.
  if (font) ImGui::SetWindowFontScale(kOverlayText * unit / font->FontSize);
  ImGui::Text("%.0f fps  %.2f ms", stats.fps, stats.frame_ms);
  ImGui::Text("%d draw calls  %d objects", renderer->draw_calls(), renderer->objects());
  ImGui::End();
  if (font) ImGui::PopFont();
  // The count must match the three style pushes above.
  ImGui::PopStyleVar(3);
}

}  // namespace mm
