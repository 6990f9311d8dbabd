// metromorph: the game in a window, a headless run, or a scenario.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include <CLI/CLI.hpp>

#include "app/console.hpp"
#include "app/engine_setup.hpp"
#include "app/pilot.hpp"
#include "app/recording.hpp"
#include "app/scenario.hpp"
#include "app/state_hash.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/frame_pacer.hpp"
#include "engine/data/content.hpp"
#include "engine/platform/debug_overlay.hpp"
#include "engine/platform/platform.hpp"
#include "engine/platform/url_handler.hpp"
#include "engine/store/store.hpp"

namespace {

struct Options {
  bool headless = false;
  std::string script;
  std::string data_dir;
  std::string content_dir = MM_CONTENT_DIR;
  std::string scene;
  std::string screenshot;
  std::string size = "1280x720";
  bool fullscreen = false;
  float dpi = 0.0f;  // 0: the display's
  std::uint64_t seed = 0;
  long frames = 0;  // 0: until quit (window), 600 (headless without a script)
  bool quiet = false;
  bool uncapped = false;  // window: no pacing to the display's refresh
  std::string record;     // --record FILE
  std::string replay;     // --replay FILE
  bool autoplay = false;
  std::string levels;       // --level N or --levels A-B
  double frame_time = 0.0;  // s per frame of a headless run; 0: 1/60
};

// A fresh folder for a scenario's store, removed when the run ends.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "metromorph-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

std::unique_ptr<mm::Store> open_store(const std::filesystem::path& folder, mm::Engine& engine) {
  mm::StoreDef def;
  def.folder = folder;
  def.on_warning = [&engine](const std::string& w) { engine.log().warning(w); };
  return mm::Store::open(def);
}

// A headless run or a scenario never launches a browser: the request is logged, where
// `expect log` sees it.
void log_urls(mm::Engine& engine) {
  engine.set_url_opener([&engine](const std::string& url) {
    engine.log().info("url handler: " + url);
    return true;
  });
}

std::filesystem::path data_folder(const Options& o) {
  return o.data_dir.empty() ? mm::default_data_folder() : std::filesystem::path(o.data_dir);
}

// The first scene: --scene, else entry 0 of the build list.
bool load_first_scene(mm::Engine& engine, const Options& o) {
  std::string first = o.scene;
  if (first.empty()) {
    const auto& build = engine.content().build_list();
    if (build.empty()) {
      std::cerr << "metromorph: no scenes to run (" << (mm::content_of(engine).dir() / "build.json").string() << ")\n";
      return false;
    }
    first = build.front();
  }
  mm::content_of(engine).report_unused_templates();
  if (!engine.load_scene_now(first)) {
    std::cerr << "metromorph: the scene '" << first << "' could not be loaded (see the log above)\n";
    return false;
  }
  return true;
}

bool has_display() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver) return true;  // offscreen, kmsdrm, ...: the caller chose
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// The window --size and --fullscreen ask for; false, with the reason on stderr, for a bad size.
bool window_def(const Options& o, mm::PlatformDef& def) {
  if (std::sscanf(o.size.c_str(), "%dx%d", &def.width, &def.height) != 2 || def.width < 160 || def.height < 120) {
    std::cerr << "metromorph: --size takes WIDTHxHEIGHT, at least 160x120, e.g. 1280x720 (got '" << o.size << "')\n";
    return false;
  }
  def.fullscreen = o.fullscreen;
  def.dpi = o.dpi;
  return true;
}

// A scenario headless (platform null) or shown in the platform's window, drawing every frame.
// Frames advance by the scenario's fixed frame time either way.
int run_scenario(const Options& o, mm::Platform* platform) {
  TempFolder temp;
  std::filesystem::path folder = o.data_dir.empty() ? temp.path : std::filesystem::path(o.data_dir);
  mm::Engine engine(mm::EngineConfig{o.seed, !o.quiet});
  mm::install_content(engine, o.content_dir);
  auto store = open_store(folder, engine);
  engine.set_store(store.get());
  log_urls(engine);
  // No pause on a lost focus here: a scenario runs the same whichever window has the focus.
  if (platform) platform->install(engine);
  mm::install_systems(engine, mm::EngineSetup{platform == nullptr});
  mm::ScenarioRunner runner(engine, *store, std::cout);
  mm::add_all_commands(runner);
  mm::Recorder* recorder = nullptr;
  if (!o.record.empty()) {
    std::string error;
    if (!(recorder = mm::install_recorder(engine, store.get(), o.record, &error))) {
      std::cerr << "metromorph: " << error << "\n";
      return 2;
    }
  }

  bool drawn = false;   // the back buffer holds a frame not yet shown
  bool closed = false;  // the window was closed
  if (platform) {
    mm::ScenarioRunner::Screen screen;
    // The frame stays in the back buffer until the next one begins, so `screenshot` reads it.
    screen.before_frame = [&] {
      if (drawn) platform->present();
      drawn = false;
      if (!platform->pump_events()) {
        closed = true;
        engine.quit();
        return;
      }
      drawn = true;
    };
    screen.screenshot = [&](const std::filesystem::path& file, std::string* error) {
      if (!drawn) {
        *error = "screenshot: no frame has been drawn yet (run `frames 1` first)";
        return false;
      }
      return platform->screenshot(file, error);
    };
    screen.size = [platform] { return platform->drawable_size(); };
    runner.set_screen(std::move(screen));
  }
  int status = runner.run_file(o.script);
  if (recorder)
    std::cout << "state-hash: " << recorder->finish() << " (frame " << engine.time().frame << "), recorded into "
              << o.record << "\n";
  if (drawn) platform->present();
  if (closed) {
    std::cerr << "metromorph: the window was closed; the scenario stopped at " << runner.where() << "\n";
    return 1;
  }
  return status;
}

int run_headless(const Options& o) {
  mm::Engine engine(mm::EngineConfig{o.seed, !o.quiet});
  mm::install_content(engine, o.content_dir);
  auto store = open_store(data_folder(o), engine);
  engine.set_store(store.get());
  log_urls(engine);
  mm::install_systems(engine, mm::EngineSetup{true});
  if (!load_first_scene(engine, o)) return 1;
  long frames = o.frames > 0 ? o.frames : 600;
  for (long i = 0; i < frames && !engine.quit_requested(); ++i) engine.frame(1.0 / 60.0);
  std::cout << "metromorph: ran " << frames << " frames headless; scene '"
            << (engine.scene() ? engine.scene()->name() : "(none)") << "', game time " << engine.time().time << " s, "
            << engine.log().count(mm::LogLevel::Error) << " errors\n";
  std::cout << "state-hash: " << mm::hash_hex(mm::state_hash(engine, store.get())) << " (frame " << engine.time().frame
            << ")\n";
  return engine.log().count(mm::LogLevel::Error) == 0 ? 0 : 1;
}

// The demo pilot without a window: frames at a fixed frame time until it has played its levels.
// Progress goes to a fresh folder unless --data-dir names one, so every run starts alike.
int run_pilot_headless(const Options& o, const mm::PilotPlan& plan) {
  TempFolder temp;
  std::filesystem::path folder = o.data_dir.empty() ? temp.path : std::filesystem::path(o.data_dir);
  // The pilot prints the flow and relays the log's warnings and errors into it.
  mm::Engine engine(mm::EngineConfig{o.seed, false});
  mm::install_content(engine, o.content_dir);
  auto store = open_store(folder, engine);
  engine.set_store(store.get());
  log_urls(engine);
  mm::install_systems(engine, mm::EngineSetup{true});
  mm::Pilot& pilot = mm::attach_pilot(engine, plan, std::cout);
  const double dt = o.frame_time > 0.0 ? o.frame_time : 1.0 / 60.0;
  // Enough for every level to run to its give-up time, and the menus between them.
  const long cap =
      o.frames > 0 ? o.frames
                   : static_cast<long>((plan.last_level - plan.first_level + 1) * (plan.give_up_after + 120.0) / dt);
  long frame = 0;
  for (; frame < cap && !pilot.finished() && !engine.quit_requested(); ++frame) engine.frame(dt);
  // --frames N runs N frames: the game goes on where the pilot left it.
  if (o.frames > 0 && pilot.finished())
    for (; frame < o.frames && !engine.quit_requested(); ++frame) engine.frame(dt);
  std::cout << "state-hash: " << mm::hash_hex(mm::state_hash(engine, store.get())) << " (frame " << engine.time().frame
            << ")\n";
  if (!pilot.finished()) {
    std::cout << "pilot: stopped after " << frame << " frames, before the last level's end\n";
    return 1;
  }
  return engine.log().count(mm::LogLevel::Error) == 0 ? 0 : 1;
}

bool pilot_plan(const Options& o, mm::PilotPlan& plan) {
  if (o.levels.empty()) return true;  // level 1
  std::string error;
  if (mm::parse_pilot_levels(o.levels, plan, error)) return true;
  std::cerr << "metromorph: " << error << "\n";
  return false;
}

int run_window(const Options& o) {
  if (!has_display()) {
    std::cerr << "metromorph: there is no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "What runs without one:\n"
                 "  metromorph --headless                 runs the first scene for --frames frames\n"
                 "  metromorph --script FILE              runs a scenario (see tests/scenarios/)\n"
                 "  SDL_VIDEODRIVER=offscreen metromorph --screenshot out.png --frames 60\n"
                 "                                        renders with the software renderer into a PNG\n"
                 "  metromorph --autoplay --headless --levels 1-10\n"
                 "                                        the demo pilot plays levels 1 to 10\n"
                 "Here is the demo pilot playing level 1 headless:\n"
              << std::flush;
    mm::PilotPlan plan;
    if (!pilot_plan(o, plan)) return 2;
    int status = run_pilot_headless(o, plan);
    return status;
  }
  mm::PlatformDef def;
  if (!window_def(o, def)) return 2;
  def.shader_cache = mm::default_cache_folder() / "shaders";  // the next start links no shader
  std::string error;
  auto platform = mm::Platform::create(def, &error);
  if (!platform) {
    std::cerr << "metromorph: no window: " << error << "\n";
    return 1;
  }
  int status = 0;
  {
    mm::Engine engine(mm::EngineConfig{o.seed, !o.quiet});
    mm::install_content(engine, o.content_dir);
    // The demo pilot plays on progress of its own: a player's saved game stays as it was.
    TempFolder pilot_folder;
    auto store = open_store(o.autoplay && o.data_dir.empty() ? pilot_folder.path : data_folder(o), engine);
    engine.set_store(store.get());
    engine.set_url_opener(mm::desktop_url_opener(engine.log()));
    platform->install(engine);
    mm::install_systems(engine, mm::EngineSetup{false});
    // Focus loss needs no wiring here: the platform reports it through the touch controls,
    // and a KeyShortcut with focusLost presses its button (the scene decides which).
    mm::PilotPlan plan;
    if (!pilot_plan(o, plan)) return 2;
    mm::Pilot* pilot = o.autoplay ? &mm::attach_pilot(engine, plan, std::cout) : nullptr;
    if (!pilot && !load_first_scene(engine, o)) return 1;
    mm::Recorder* recorder = nullptr;
    if (!o.record.empty() && !(recorder = mm::install_recorder(engine, store.get(), o.record, &error))) {
      std::cerr << "metromorph: " << error << "\n";
      return 2;
    }
    mm::LiveConsole console(engine, *store);  // the debug overlay's console (F1)
    platform->debug_overlay().set_console_hook([&console](const std::string& line) { return console.run(line); });

    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); };
    // Frames start a display refresh apart even where the swap does not wait for it (a
    // software renderer ignores vsync): a menu then costs one frame per refresh, not a core.
    // A screenshot run and --uncapped (or MM_UNCAPPED=1) run as fast as they can.
    const char* uncapped_env = std::getenv("MM_UNCAPPED");
    mm::FramePacer pacer(platform->refresh_hz(), o.uncapped || !o.screenshot.empty() ||
                                                     (uncapped_env && *uncapped_env && *uncapped_env != '0'));
    auto last = Clock::now();
    int background_frames = 0;
    for (long frame = 0; platform->pump_events() && !engine.quit_requested(); ++frame) {
      // Out of sight, one frame runs (the pause button is pressed in it), then none until the
      // app comes back; the time away counts as nothing.
      background_frames = engine.in_background() ? background_frames + 1 : 0;
      if (background_frames > 1) {
        platform->wait_for_events(100);
        last = Clock::now();
        --frame;  // none ran: --frames counts frames played
        continue;
      }
      auto now = Clock::now();
      // A long stall (a dragged window, a breakpoint) counts as one slow frame, not a leap.
      double dt = o.screenshot.empty() ? std::min(0.1, std::chrono::duration<double>(now - last).count()) : 1.0 / 60.0;
      last = now;
      engine.frame(dt);
      bool last_frame = o.frames > 0 && frame + 1 >= o.frames;
      if (last_frame && !o.screenshot.empty()) {
        if (!platform->screenshot(o.screenshot, &error)) {
          std::cerr << "metromorph: screenshot: " << error << "\n";
          status = 1;
        } else {
          std::cout << "metromorph: wrote " << o.screenshot << " after " << o.frames << " frames\n";
        }
      }
      platform->present();
      if (last_frame || (pilot && pilot->finished())) break;
      if (double wait = pacer.sleep_after_present(seconds(Clock::now())); wait > 0.0)
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    platform->debug_overlay().set_console_hook({});
    if (recorder)
      std::cout << "state-hash: " << recorder->finish() << " (frame " << engine.time().frame << "), recorded into "
                << o.record << "\n";
  }  // the engine goes before the platform it is installed in
  return status;
}

// --replay: a recording played back headless, or in a window unless --headless or there is no
// display; the store starts as recorded, in memory (the player's saved game is not touched).
int run_replay(const Options& o) {
  mm::Recording recording;
  std::string error;
  if (!mm::read_recording(o.replay, recording, &error)) {
    std::cerr << "metromorph: --replay: " << error << "\n";
    return 2;
  }
  std::unique_ptr<mm::Platform> platform;
  if (!o.headless && has_display()) {
    mm::PlatformDef def;
    if (!window_def(o, def)) return 2;
    if (!(platform = mm::Platform::create(def, &error))) {
      std::cerr << "metromorph: no window: " << error << " (--headless replays without one)\n";
      return 1;
    }
  }
  std::string hash;
  {
    mm::Engine engine(mm::EngineConfig{recording.seed, !o.quiet});
    mm::install_content(engine, o.content_dir);
    auto store = mm::Store::in_memory();
    engine.set_store(store.get());
    log_urls(engine);
    if (platform) platform->install(engine);
    mm::install_systems(engine, mm::EngineSetup{platform == nullptr});
    bool drawn = false;
    auto before_frame = [&] {
      if (!platform) return true;
      if (drawn) platform->present();
      drawn = platform->pump_events() && !engine.quit_requested();
      return drawn;
    };
    hash = mm::play_recording(recording, engine, *store, before_frame, std::cout);
    if (drawn) platform->present();
    std::cout << "state-hash: " << hash << " (frame " << engine.time().frame << ")\n";
  }
  if (recording.state_hash.empty()) {
    std::cout << "replay: the recording has no end line (the recorded run did not finish): nothing to compare\n";
    return 1;
  }
  if (hash != recording.state_hash) {
    std::cout << "replay: DIFFERENT from the recording: recorded " << recording.state_hash << " after "
              << recording.recorded_frames << " frames, replayed " << hash << "\n";
    return 1;
  }
  std::cout << "replay: the same state hash as the recording after " << recording.frames.size() << " frames\n";
  return 0;
}

// --script: in a window unless --headless or there is no display to open one on.
int script(const Options& o) {
  if (o.headless) return run_scenario(o, nullptr);
  if (!has_display()) {
    if (!o.quiet)
      std::cerr << "metromorph: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); the scenario runs headless\n";
    return run_scenario(o, nullptr);
  }
  mm::PlatformDef def;
  if (!window_def(o, def)) return 2;
  std::string error;
  auto platform = mm::Platform::create(def, &error);
  if (!platform) {
    std::cerr << "metromorph: no window: " << error << " (--headless runs the scenario without one)\n";
    return 1;
  }
  return run_scenario(o, platform.get());  // the engine there goes before the platform
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App app{"Metromorph: a robot in a city that turns into a car, a bus or a helicopter."};
  app.add_flag("--headless", o.headless, "Run without a window, sound or GPU");
  app.add_option("--script", o.script,
                 "Run a scenario file: in a window, or headless with --headless or without a display")
      ->check(CLI::ExistingFile);
  app.add_option("--data-dir", o.data_dir, "Folder of the saved progress (default: the user's data folder)");
  app.add_option("--content-dir", o.content_dir, "Folder of the scene files")->check(CLI::ExistingDirectory);
  app.add_option("--scene", o.scene, "Start in this scene instead of the first one");
  app.add_option("--seed", o.seed, "Seed of the random generator");
  app.add_option("--frames", o.frames, "Frames to run, then quit (headless default 600)")
      ->check(CLI::Range(1L, mm::ScenarioRunner::kMaxFrames));
  app.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame (with --frames) and quit");
  app.add_option("--size", o.size, "Window size WIDTHxHEIGHT (default 1280x720)");
  app.add_flag("--fullscreen", o.fullscreen, "Fill the screen");
  app.add_option("--dpi", o.dpi, "Pixels per inch to lay the on-screen controls out for (default: the display's)")
      ->check(CLI::Range(50.0, 2000.0));
  app.add_flag("--quiet", o.quiet, "Do not echo the debug log to the terminal");
  app.add_flag("--uncapped", o.uncapped,
               "Draw frames as fast as possible instead of one per display refresh (measuring; also MM_UNCAPPED=1)");
  app.add_flag("--autoplay", o.autoplay,
               "The demo pilot plays (in the window, or headless with --headless) and prints each level's flow");
  auto* level = app.add_option("--level", o.levels, "With --autoplay: play this level (1..10), started from its tile");
  app.add_option("--levels", o.levels, "With --autoplay: play levels A-B one after another, e.g. 1-10")
      ->excludes(level);
  app.add_option("--frame-time", o.frame_time, "Seconds per frame of a headless pilot run (default 1/60)")
      ->check(CLI::Range(0.001, 0.1));
  app.add_option("--record", o.record,
                 "Write what the player does (input per frame, frame times, seed, start scene, store) into FILE");
  app.add_option("--replay", o.replay, "Play a --record file back (headless with --headless) to the same state hash")
      ->check(CLI::ExistingFile);
  CLI11_PARSE(app, argc, argv);

  if (!o.screenshot.empty() && o.headless) {
    std::cerr << "metromorph: --screenshot needs a window, and --headless has none (for one without a screen: "
                 "SDL_VIDEODRIVER=offscreen, or xvfb-run)\n";
    return 2;
  }
  if (!o.screenshot.empty() && o.frames == 0) o.frames = 60;
  mm::register_all_types();
  if (!o.replay.empty()) return run_replay(o);
  if (!o.script.empty()) return script(o);
  if (!o.levels.empty() && !o.autoplay) {
    std::cerr << "metromorph: --level and --levels choose what the demo pilot plays; add --autoplay\n";
    return 2;
  }
  if (o.autoplay && o.headless) {
    mm::PilotPlan plan;
    if (!pilot_plan(o, plan)) return 2;
    return run_pilot_headless(o, plan);
  }
  if (o.headless) return run_headless(o);
  return run_window(o);
}
