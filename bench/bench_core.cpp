// Frame and lookup costs of the engine core.
#include <benchmark/benchmark.h>

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/renderer.hpp"

namespace {

// Does one multiply and add per update, so a frame full of these shows mainly what the engine
// spends on reaching each behaviour. A delta of 1/60 s adds 1.5 to the angle.
class Spinner : public mm::Behaviour {
 public:
  float angle = 0;
  void update() override { angle += 90.0f * time().deltaf(); }
};

// The scene keeps to the engine it was built with, so the engine is made first and lives on the
// heap, where its address stays the same when the pointer is returned. The one frame run here
// keeps first-frame work out of the callers' timed loops.
std::unique_ptr<mm::Engine> make_engine(int objects) {
  auto engine = std::make_unique<mm::Engine>(mm::EngineConfig{0, false});
  auto scene = std::make_unique<mm::Scene>(*engine, "Bench");
  for (int i = 0; i < objects; ++i) {
    auto& o = scene->create_inert("Object" + std::to_string(i));
    // Object0, Object10, Object20 and so on are enemies: 1,000 of 10,000, the count given in the
    // labels of the find-all benchmarks.
    o.set_tag(i % 10 == 0 ? "Enemy" : "Prop");
    o.add_component<Spinner>();
  }
  engine->start_scene(std::move(scene));
  engine->frame(1.0 / 60.0);  // starts
  return engine;
}

// With no objects this is the fixed cost of a frame, the base to hold the 10,000-behaviour figure
// against.
void EmptyFrame(benchmark::State& state) {
  auto engine = make_engine(0);
  for (auto _ : state) engine->frame(1.0 / 60.0);
}
BENCHMARK(EmptyFrame);

void FrameOf10000Behaviours(benchmark::State& state) {
  auto engine = make_engine(10000);
  for (auto _ : state) engine->frame(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(FrameOf10000Behaviours);

void FindByNameAmong10000(benchmark::State& state) {
  auto engine = make_engine(10000);
  int i = 0;
  std::vector<std::string> names;
  // Steps of 97 from 0 to 9991 give 104 names spread over the whole scene, each of which exists.
  // They are built before the loop so that string building is not timed.
  for (int k = 0; k < 10000; k += 97) names.push_back("Object" + std::to_string(k));
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine->scene()->find(names[static_cast<std::size_t>(i++) % names.size()]));
  }
}
BENCHMARK(FindByNameAmong10000);

void FindByTagAmong10000(benchmark::State& state) {
  auto engine = make_engine(10000);
  for (auto _ : state) benchmark::DoNotOptimize(engine->scene()->find_with_tag("Enemy"));
}
BENCHMARK(FindByTagAmong10000);

void FindAllByTagAmong10000(benchmark::State& state) {
  auto engine = make_engine(10000);
  for (auto _ : state) benchmark::DoNotOptimize(engine->scene()->find_all_with_tag("Enemy"));
  state.SetLabel("1000 matches");
}
BENCHMARK(FindAllByTagAmong10000);

// The same into a vector kept from one call to the next, as a per-frame query does.
void FindAllByTagIntoVectorAmong10000(benchmark::State& state) {
  auto engine = make_engine(10000);
  std::vector<mm::SceneObject*> found;
  for (auto _ : state) {
    engine->scene()->find_all_with_tag("Enemy", found);
    benchmark::DoNotOptimize(found.data());
  }
  state.SetLabel("1000 matches");
}
BENCHMARK(FindAllByTagIntoVectorAmong10000);

// A whole-scene walk, as the UI drawer makes every frame.
void WalkOf10000Objects(benchmark::State& state) {
  auto engine = make_engine(10000);
  for (auto _ : state) {
    std::size_t seen = 0;
    engine->scene()->walk([&](mm::SceneObject& o) {
      seen += o.active_in_hierarchy() ? 1 : 0;
      return true;
    });
    // Using the count keeps the compiler from dropping the walk as work without a result.
    benchmark::DoNotOptimize(seen);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(WalkOf10000Objects);

// Destroys N root objects (each with a behaviour, a box collider and a renderer) in one
// frame: the scene's indexes, the physics body list and the live renderer list all shrink.
// Reported per object; a flat figure from 1,000 to 16,000 means removal is not quadratic.
void DestroyObjects(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // Runs again for each size in the same process, so registration has to tolerate being repeated.
  mm::register_core_types();
  mm::register_physics_types();
  std::unique_ptr<mm::Engine> engine;
  for (auto _ : state) {
    state.PauseTiming();
    engine.reset();  // the previous round's teardown is not part of the figure
    engine = std::make_unique<mm::Engine>(mm::EngineConfig{0, false});
    engine->add_system(std::make_unique<mm::PhysicsSystem>());
    auto scene = std::make_unique<mm::Scene>(*engine, "Bench");
    for (int i = 0; i < n; ++i) {
      auto& o = scene->create_inert("Object" + std::to_string(i));
      o.set_tag("Prop");
      // Lays the objects on a grid 128 wide with a spacing of 2, so the colliders do not pile up
      // at one point: object 129 goes to x 2, z 2.
      o.set_position({static_cast<float>(i % 128) * 2.0f, 0.0f, static_cast<float>(i / 128) * 2.0f});
      o.add_component<Spinner>();
      o.add_component<mm::BoxCollider>();
      o.add_component<mm::Renderer>();
    }
    engine->start_scene(std::move(scene));
    engine->frame(1.0 / 60.0);
    mm::Scene& live = *engine->scene();
    // Copies the root pointers so that the destroy loop does not iterate over a list which
    // destroying may change.
    std::vector<mm::SceneObject*> all(live.roots().begin(), live.roots().end());
    state.ResumeTiming();
    for (auto* o : all) live.destroy(*o);
    // Timed together with the destroy calls, so removal work left for the frame is counted as
    // well.
    engine->frame(1.0 / 60.0);
    benchmark::DoNotOptimize(live.object_count());
  }
  state.SetItemsProcessed(state.iterations() * n);
  // Rate and invert together give time divided by objects: 3 rounds of 16,000 taking 0.048 s in
  // all would read as 1 microsecond each.
  state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.iterations() * n),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The round count is fixed because the library would otherwise choose it from the timed part
// alone, and every round also pays for the paused setup.
BENCHMARK(DestroyObjects)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Disables then enables N colliders: each body leaves and re-enters the physics world.
void ToggleColliders(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  mm::register_core_types();
  mm::register_physics_types();
  mm::Engine engine(mm::EngineConfig{0, false});
  engine.add_system(std::make_unique<mm::PhysicsSystem>());
  auto scene = std::make_unique<mm::Scene>(engine, "Bench");
  // Borrowed pointers: the scene's objects own the colliders. Moving the scene's unique_ptr into
  // the engine does not move the scene, so they stay valid.
  std::vector<mm::BoxCollider*> colliders;
  for (int i = 0; i < n; ++i) {
    auto& o = scene->create_inert("Object" + std::to_string(i));
    o.set_position({static_cast<float>(i % 128) * 2.0f, 0.0f, static_cast<float>(i / 128) * 2.0f});
    colliders.push_back(&o.add_component<mm::BoxCollider>());
  }
  engine.start_scene(std::move(scene));
  engine.frame(1.0 / 60.0);
  for (auto _ : state) {
    // All are disabled before the first is enabled again, and each iteration ends with all
    // enabled, as the next one expects. No frame runs in between, so only the work done inside
    // set_enabled() is timed.
    for (auto* c : colliders) c->set_enabled(false);
    for (auto* c : colliders) c->set_enabled(true);
  }
  state.SetItemsProcessed(state.iterations() * n);
  // One item is a disable and enable pair, not a single call.
  state.counters["per_collider"] = benchmark::Counter(static_cast<double>(state.iterations() * n),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ToggleColliders)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
