// Frames per second of the desktop renderer: 2,000 lit, textured boxes in 8 materials plus a
// HUD of images, labels and buttons, at 1280 x 720. Without SDL_VIDEODRIVER set it runs on
// SDL's offscreen driver (Mesa's software renderer, no display needed).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/engine.hpp"
#include "engine/data/content.hpp"
#include "engine/data/registry.hpp"
#include "engine/input/input_system.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui_system.hpp"

namespace {

using nlohmann::json;

// Describes the scene as JSON: a camera, a light, a grid of boxes and a HUD. Everything is
// computed from the index, so each run draws the same picture.
json city(int boxes) {
  json objects = json::array();
  // nlohmann reads a brace list as an object when every element is a pair starting with a string,
  // and otherwise as an array. The extra braces around a lone component therefore make
  // "components" an array of one object.
  objects.push_back({{"name", "Camera"},
                     {"position", {0, 40, -70}},
                     {"rotation", {30, 0, 0}},
                     {"components", {{{"type", "Camera"}, {"far", 500}}}}});
  objects.push_back(
      {{"name", "Sun"}, {"rotation", {50, 30, 0}}, {"components", {{{"type", "Light"}, {"fog_density", 0.004}}}}});
  for (int i = 0; i < boxes; ++i) {
    // Fifty boxes to a row, 3 m apart, with x shifted to centre the rows. Box 123 has x = 23 and z
    // = 2, so it stands at (-6, 6); 2,000 boxes fill 40 rows.
    int x = i % 50, z = i / 50;
    // Heights run from 1 to 9 m. Box 1 gets 7919 % 9 = 8, so 9 m, and its centre is placed at 4.5
    // m to rest its base on y = 0.
    float h = 1.0f + float((i * 7919) % 9);
    // Everything in the material depends on i % 8 alone, so boxes eight apart describe the same
    // one and there are 8 in all. Remainder 3 gives red 0.54, blue 0.66 and 5 lines.
    json material = {{"name", "M" + std::to_string(i % 8)},
                     {"colour", {0.3 + 0.08 * (i % 8), 0.5, 0.9 - 0.08 * (i % 8), 1}},
                     {"texture", {{"pattern", "panels"}, {"lines", 2 + i % 8}}}};
    objects.push_back(
        {{"name", "B" + std::to_string(i)},
         {"position", {(x - 25) * 3.0, h * 0.5, z * 3.0}},
         {"components",
          {{{"type", "Renderer"}, {"mesh", {{"shape", "box"}, {"size", {2, h, 2}}}}, {"material", material}}}}});
  }
  json hud = json::array();
  for (int i = 0; i < 6; ++i) {
    // Anchor and pivot are both the top left corner, so the negative y offset moves the button
    // down. A step of 200 with a width of 180 leaves gaps of 20, and the sixth button ends at
    // 1200.
    json rect = {{"type", "UIRect"},
                 {"anchorMin", {0, 1}},
                 {"anchorMax", {0, 1}},
                 {"pivot", {0, 1}},
                 {"anchoredPosition", {20 + i * 200, -20}},
                 {"size", {180, 90}}};
    hud.push_back({{"name", "Button" + std::to_string(i)},
                   {"components", {rect, {{"type", "Image"}, {"color", {1, 0.5, 0, 1}}}, {{"type", "Button"}}}},
                   {"children",
                    {{{"name", "Label"},
                      {"components",
                       {{{"type", "UIRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}},
                        {{"type", "Text"},
                         {"text", "Button " + std::to_string(i)},
                         {"fontSize", 32},
                         {"alignment", "Center"}}}}}}}});
  }
  // Anchors from 0 to 1 with size 0 stretch this root over its whole parent area, which gives the
  // buttons' corner anchors the full screen to refer to.
  objects.push_back(
      {{"name", "HUD"},
       {"components", {{{"type", "UIRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}}}},
       {"children", hud}});
  return {{"objects", objects}};
}

void BM_CityFrame(benchmark::State& state) {
  // The last argument 0 keeps a value already in the environment, so a caller can choose a real
  // display. It has to be set before the platform is created, since SDL reads it when it starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  mm::PlatformDef def;
  def.vsync = false;
  def.sound = false;
  std::string error;
  // Declared before the engine and so destroyed after it, which keeps the platform alive for as
  // long as the engine it is installed in.
  auto platform = mm::Platform::create(def, &error);
  if (!platform) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  // The types named in the scene's JSON are registered before the scene is built from it.
  mm::register_core_types();
  mm::register_render_types();
  mm::register_ui_types();
  mm::register_input_types();
  mm::Engine engine(mm::EngineConfig{0, false});
  mm::install_content(engine, ".");
  platform->install(engine);
  auto scene = mm::content_of(engine).build_scene_from_json(engine, "City", city(2000), "bench.json", &error);
  if (!scene) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine.start_scene(std::move(scene));
  platform->set_overlay_visible(true);
  for (int i = 0; i < 5; ++i) {  // uploads meshes and textures
    engine.frame(1.0 / 60.0);
    // MM_BENCH_SCREENSHOT=file.png keeps a picture of what is measured.
    if (const char* shot = std::getenv("MM_BENCH_SCREENSHOT"); shot && i == 4) platform->screenshot(shot);
    platform->present();
  }
  for (auto _ : state) {
    platform->pump_events();
    engine.frame(1.0 / 60.0);
    platform->present();
  }
  state.SetItemsProcessed(state.iterations());
  // A rate counter is divided by the elapsed time, here wall time: 600 frames in 3 s show as 200.
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = platform->stats().draw_calls;
  state.counters["objects"] = platform->stats().objects;
  state.SetLabel(platform->gl_description());
}
// Wall time also counts work done on other threads, such as a software renderer's, which the main
// thread's CPU time would miss.
BENCHMARK(BM_CityFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
