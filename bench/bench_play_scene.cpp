// Frames per second of the real play scene ("GamePlay": the city, the player's rig, the
// level's panels and the robot's control set) at 1280 x 720 in its busiest level (10, with
// its objective accepted, so its enemies are out), every system installed as the program
// installs them. The loop is not paced: each frame is drawn and presented at once. Without SDL_VIDEODRIVER set it runs
// on SDL's offscreen driver (Mesa's software renderer, no display needed). The graphics quality is chosen as the
// player's settings choose it: stored under its key before the scene starts, so the scene's
// settings panel applies it rather than resetting it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/engine_setup.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render_system.hpp"
#include "bench/game_bench.hpp"
#include "engine/data/content.hpp"
#include "engine/store/store.hpp"
#include "state/keys.hpp"

namespace {

void BM_PlaySceneFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  mm::PlatformDef def;
  def.vsync = false;
  std::string error;
  auto platform = mm::Platform::create(def, &error);
  if (!platform) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  mm::register_all_types();
  auto store = mm::Store::in_memory();
  {
    mm::Engine engine(mm::EngineConfig{0, false});
    mm::install_content(engine, MM_CONTENT_DIR);
    engine.set_store(store.get());
    platform->install(engine);
    mm::install_systems(engine, mm::EngineSetup{false});
    // range(0): the graphics quality, 0 low to 2 high.
    store->set_int(mm::keys::kSettingsQuality, int(state.range(0)));
    std::string why;
    if (!mm::bench::start_level(engine, 10, &why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    for (int i = 0; i < 10; ++i) {  // the skin paints the robot; meshes and textures upload
      platform->pump_events();
      engine.frame(1.0 / 60.0);
      platform->present();
    }
    // What is measured is what the settings applied once the scene started.
    float scale = engine.system<mm::RenderSystem>()->quality().resolution_scale;
    for (auto _ : state) {
      platform->pump_events();
      engine.frame(1.0 / 60.0);
      platform->present();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = platform->stats().draw_calls;
    state.counters["objects"] = platform->stats().objects;
    state.counters["resolution_scale"] = scale;
    state.SetLabel(platform->gl_description());
  }  // the engine goes before the platform it is installed in
}
BENCHMARK(BM_PlaySceneFrame)
    ->ArgName("quality")
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// Windowed start-up: the window and GL context, the engine, the scene files, every system, the
// first scene and its first frame presented; range(0) 1 with the shader-program cache (filled
// by a run before the timed ones), 0 compiling every time; range(1) 0 "MainMenu", 1 "GamePlay".
void BM_WindowStartToFirstFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const bool cache = state.range(0) != 0;
  const char* scene = state.range(1) ? "GamePlay" : "MainMenu";
  state.SetLabel(std::string(scene) + (cache ? ", shader cache" : ", shaders compiled"));
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "mm-bench-shaders";
  std::filesystem::remove_all(dir);
  mm::register_all_types();
  auto run = [&] {
    mm::PlatformDef def;
    def.vsync = false;
    if (cache) def.shader_cache = dir;
    std::string error;
    auto platform = mm::Platform::create(def, &error);
    if (!platform) return error;
    auto store = mm::Store::in_memory();
    mm::Engine engine(mm::EngineConfig{0, false});
    mm::install_content(engine, MM_CONTENT_DIR);
    engine.set_store(store.get());
    platform->install(engine);
    mm::EngineSetup setup{false};
    setup.cache_dir = mm::bench::nav_cache();
    mm::install_systems(engine, setup);
    if (!engine.load_scene_now(scene)) return std::string("the scene does not load");
    platform->pump_events();
    engine.frame(1.0 / 60.0);
    platform->present();
    return std::string();
  };
  if (std::string e = run(); !e.empty()) {  // fills the caches (programs, navigation mesh)
    state.SkipWithError(e.c_str());
    return;
  }
  for (auto _ : state) run();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WindowStartToFirstFrame)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
