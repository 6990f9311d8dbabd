// The enemies' cost per frame: N real ChasePlayer (or AILook) behaviours (with an animator and
// a weapon controller, as the templates have) around one "Player" object, in the engine's real
// frame loop with every system the program installs, headless. Chasers: half start between 40
// and 50 m (they walk in), half inside 40 m (they search, turn and fire). Aiming soldiers all
// search, turn and fire (the scene has no health bar to drain). Reports the time per enemy per
// frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/engine_setup.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/content.hpp"
#include "engine/data/registry.hpp"
#include "engine/store/store.hpp"

namespace {

std::string enemies_scene(int n, const char* behaviour) {
  std::string objects = R"({"name": "Player", "tag": "Player"})";
  for (int i = 0; i < n; ++i) {
    const double angle = 6.283185307 * i / n;
    const double radius = i % 2 ? 44.0 : 30.0;  // m: walking in, or engaged
    objects += fmt::format(
        R"(, {{"name": "Chaser{}", "tag": "Enemy", "position": [{:.3f}, 0, {:.3f}], "components": [
          {{"type": "Animator", "states": [{{"name": "Walk"}}, {{"name": "Attack"}}]}},
          {{"type": "WeaponController"}}, {{"type": "WeaponLauncher", "fire_rate": 2}}, {{"type": "{}"}}]}})",
        i, radius * std::cos(angle), radius * std::sin(angle), behaviour);
  }
  return R"({"objects": [)" + objects + "]}";
}

void enemies_frame(benchmark::State& state, const char* behaviour) {
  const int n = static_cast<int>(state.range(0));
  mm::register_all_types();
  auto store = mm::Store::in_memory();
  mm::Engine engine(mm::EngineConfig{0, false});
  mm::Content& content = mm::install_content(engine, MM_CONTENT_DIR);
  engine.set_store(store.get());
  mm::EngineSetup setup;
  setup.cache_dir = std::filesystem::temp_directory_path() / "mm-bench-enemies";
  mm::install_systems(engine, setup);
  std::string error;
  auto scene = content.build_scene_from_json(engine, "Enemies", nlohmann::json::parse(enemies_scene(n, behaviour)),
                                             "bench_enemies", &error);
  if (!scene) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine.start_scene(std::move(scene));
  for (int i = 0; i < 10; ++i) engine.frame(1.0 / 60.0);  // starts, the finder's lists, first searches
  for (auto _ : state) engine.frame(1.0 / 60.0);
  state.counters["per_enemy_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_ChasingEnemiesFrame(benchmark::State& state) { enemies_frame(state, "ChasePlayer"); }
void BM_AimingEnemiesFrame(benchmark::State& state) { enemies_frame(state, "AILook"); }
BENCHMARK(BM_ChasingEnemiesFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AimingEnemiesFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
