// Frame and lookup costs of the engine core.
#include <benchmark/benchmark.h>

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"

namespace {

class Spinner : public mm::Behaviour {
 public:
  float angle = 0;
  void update() override { angle += 90.0f * time().deltaf(); }
};

std::unique_ptr<mm::Engine> make_engine(int objects) {
  auto engine = std::make_unique<mm::Engine>(mm::EngineConfig{0, false});
  auto scene = std::make_unique<mm::Scene>(*engine, "Bench");
  for (int i = 0; i < objects; ++i) {
    auto& o = scene->create_inert("Object" + std::to_string(i));
    o.set_tag(i % 10 == 0 ? "Enemy" : "Prop");
    o.add_component<Spinner>();
  }
  engine->start_scene(std::move(scene));
  engine->frame(1.0 / 60.0);  // starts
  return engine;
}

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

}  // namespace

BENCHMARK_MAIN();
