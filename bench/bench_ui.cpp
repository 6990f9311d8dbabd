// Costs of the UI's input step: hit testing a touch, laying out nested rects, and a frame
// with on-screen controls held.
#include <benchmark/benchmark.h>

#include "engine/input/input_system.hpp"
#include "engine/ui/ui_system.hpp"

namespace {

// A scene of `panels` panels of 10 buttons each, plus `props` objects without UI (a city).
std::unique_ptr<mm::Engine> make_engine(int panels, int props) {
  // Registration comes first, before any UI component is added to an object.
  mm::register_ui_types();
  auto engine = std::make_unique<mm::Engine>(mm::EngineConfig{0, false});
  engine->add_system(std::make_unique<mm::InputSystem>());
  engine->add_system(std::make_unique<mm::UISystem>());
  auto scene = std::make_unique<mm::Scene>(*engine, "Bench");
  // These objects carry no UI component; they show what a large scene adds to the cost of the UI's
  // work.
  for (int i = 0; i < props; ++i) scene->create_inert("Prop" + std::to_string(i));
  for (int p = 0; p < panels; ++p) {
    auto& panel = scene->create_inert("Panel" + std::to_string(p));
    auto& pr = panel.add_component<mm::UIRect>();
    pr.anchor_min = {0, 0};
    pr.anchor_max = {1, 1};
    pr.size = {0, 0};
    for (int b = 0; b < 10; ++b) {
      auto& o = scene->create_inert("Button" + std::to_string(b), &panel);
      auto& r = o.add_component<mm::UIRect>();
      // Buttons 50 wide at steps of 60 run from -300 to 240, leaving gaps of 10. The row repeats
      // every ten panels, so with 100 panels ten buttons lie on top of each other at each place:
      // panels 3, 13 and 23 share y = -120.
      r.anchored_position = {static_cast<float>(b * 60 - 300), static_cast<float>(p % 10 * 60 - 300)};
      r.size = {50, 50};
      o.add_component<mm::Image>();
      o.add_component<mm::Button>();
    }
  }
  {
    auto& stick = scene->create_inert("Stick");
    auto& r = stick.add_component<mm::UIRect>();
    // Anchors and pivot in the zero corner make the stick cover 0 to 200 on both axes, which is
    // where FrameWithJoystickHeld presses and drags.
    r.anchor_min = r.anchor_max = r.pivot = {0, 0};
    r.size = {200, 200};
    stick.add_component<mm::VirtualJoystick>();
  }
  engine->start_scene(std::move(scene));
  // One frame runs here so that the work of the first frame stays out of the callers' timings.
  engine->frame(1.0 / 60.0);
  return engine;
}

void HitTest(benchmark::State& state) {
  auto engine = make_engine(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  auto* ui = engine->system<mm::UISystem>();
  for (auto _ : state) benchmark::DoNotOptimize(ui->target_at(*engine->scene(), {640, 360}));
}
// The first pair is the base case, the second adds 5,000 objects without UI, and the third raises
// the buttons from 100 to 1,000.
BENCHMARK(HitTest)->Args({10, 0})->Args({10, 5000})->Args({100, 5000});

void NestedRectLayout(benchmark::State& state) {
  mm::register_ui_types();
  mm::Engine engine(mm::EngineConfig{0, false});
  auto scene = std::make_unique<mm::Scene>(engine, "Bench");
  mm::SceneObject* parent = nullptr;
  mm::UIRect* leaf = nullptr;
  for (int depth = 0; depth < state.range(0); ++depth) {
    // Each object becomes the parent of the next, starting from a null parent for the root, so
    // leaf ends as the deepest rect. The depth must be at least 1, or leaf stays null.
    parent = &scene->create_inert("Level" + std::to_string(depth), parent);
    leaf = &parent->add_component<mm::UIRect>();
    // Each rect takes the middle 80 percent of its parent on both axes, so at depth 4 the leaf
    // spans about 0.41 of the outermost parent area.
    leaf->anchor_min = {0.1f, 0.1f};
    leaf->anchor_max = {0.9f, 0.9f};
    leaf->size = {0, 0};
  }
  mm::UILayout layout;
  for (auto _ : state) benchmark::DoNotOptimize(layout.screen_rect(*leaf));
}
BENCHMARK(NestedRectLayout)->Arg(1)->Arg(4)->Arg(16);

// A frame with the joystick held and dragged: the steady cost of steering.
void FrameWithJoystickHeld(benchmark::State& state) {
  auto engine = make_engine(10, 5000);
  auto& script = engine->system<mm::InputSystem>()->script();
  script.pointer_down({100, 100});
  // A frame runs between the press and the first move, so the press is handled before the timing
  // starts.
  engine->frame(1.0 / 60.0);
  float x = 100;
  for (auto _ : state) {
    // The pointer moves in every frame: x climbs from 100 to 191 and then jumps back to 100,
    // staying inside the stick's 200-wide rect.
    x = x > 190 ? 100 : x + 1;
    script.pointer_move({x, 120});
    engine->frame(1.0 / 60.0);
  }
}
BENCHMARK(FrameWithJoystickHeld);

}  // namespace
BENCHMARK_MAIN();
