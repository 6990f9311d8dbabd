// The play scene headless, as a level runs after its objective is accepted, and the scene loads.
//   LevelFrame/N: "GamePlay" at level N (1..10), the objective panel's Accept clicked, 60 frames
//     to settle, then 1,200 frames of 1/60 s each timed alone: median and 99th percentile (ms).
//     The player's health bar is given a total too large to empty, so the whole run is the
//     level's fight rather than its fail timeline.
//   SpawnerScene: level 10 with 30 more spawners (ten of each kind of enemy) around the city,
//     fast-forwarded through 10 minutes of game time, then 600 frames timed.
//   SceneLoad: "MainMenu", "LevelSelection", and "GamePlay" with its navigation mesh from the
//     cache and cold (an empty cache folder each time, so the mesh is built).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "bench/game_bench.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/template.hpp"

namespace {

constexpr double kFrameTime = 1.0 / 60.0;
using mm::bench::start_level;

void BM_LevelFrame(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  mm::bench::GameBench game;
  mm::Engine& engine = game.engine();
  std::vector<double> ms;
  for (auto _ : state) {
    std::string why;
    if (!start_level(engine, level, &why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    for (int i = 0; i < 60; ++i) engine.frame(kFrameTime);
    double total = 0.0;
    for (int i = 0; i < 1200; ++i) {
      const double t0 = mm::bench::now_ms();
      engine.frame(kFrameTime);
      ms.push_back(mm::bench::now_ms() - t0);
      total += ms.back();
    }
    state.SetIterationTime(total / 1000.0);
  }
  state.counters["objects"] = static_cast<double>(engine.scene()->object_count());
  const mm::bench::FrameStats s = mm::bench::frame_stats(ms);
  state.counters["median_ms"] = s.median_ms;
  state.counters["p99_ms"] = s.p99_ms;
}
BENCHMARK(BM_LevelFrame)->DenseRange(1, 10)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SpawnerScene(benchmark::State& state) {
  mm::bench::GameBench game;
  mm::Engine& engine = game.engine();
  std::vector<mm::Template> spawners;
  for (const char* name : {"EnemySpawnerChasing", "EnemySpawnerAiming", "EnemySpawnerWandering"}) {
    std::string error;
    spawners.push_back(game.content().find_template(name, &error));
    if (!spawners.back()) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  std::vector<double> ms;
  for (auto _ : state) {
    std::string why;
    if (!start_level(engine, 10, &why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    const std::vector<glm::vec3> at = mm::bench::square_placement(30, 300.0f, 777);
    for (std::size_t i = 0; i < at.size(); ++i) engine.instantiate(spawners[i % 3], at[i], glm::quat(1, 0, 0, 0));
    // 10 minutes of game time in frames of 0.1 s (five physics steps each).
    for (int i = 0; i < 6000; ++i) engine.frame(0.1);
    double total = 0.0;
    for (int i = 0; i < 600; ++i) {
      const double t0 = mm::bench::now_ms();
      engine.frame(kFrameTime);
      ms.push_back(mm::bench::now_ms() - t0);
      total += ms.back();
    }
    state.SetIterationTime(total / 1000.0);
  }
  std::vector<mm::SceneObject*> enemies;
  engine.scene()->find_all_with_tag("Enemy", enemies);
  state.counters["enemies"] = static_cast<double>(enemies.size());
  state.counters["objects"] = static_cast<double>(engine.scene()->object_count());
  const mm::bench::FrameStats s = mm::bench::frame_stats(ms);
  state.counters["median_ms"] = s.median_ms;
  state.counters["p99_ms"] = s.p99_ms;
}
BENCHMARK(BM_SpawnerScene)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// range(0): 0 MainMenu, 1 LevelSelection, 2 GamePlay with the cached mesh, 3 GamePlay cold.
void BM_SceneLoad(benchmark::State& state) {
  static const char* const names[] = {"MainMenu", "LevelSelection", "GamePlay", "GamePlay"};
  const int which = static_cast<int>(state.range(0));
  const bool cold = which == 3;
  state.SetLabel(std::string(names[which]) + (which == 2 ? " cached mesh" : cold ? " cold" : ""));
  const std::filesystem::path cold_dir = std::filesystem::temp_directory_path() / "mm-bench-navmesh-cold";
  if (which == 2) mm::bench::GameBench().engine().load_scene_now("GamePlay");  // fills the cache
  for (auto _ : state) {
    state.PauseTiming();
    if (cold) std::filesystem::remove_all(cold_dir);
    {
      mm::bench::GameBench game(cold ? cold_dir : mm::bench::nav_cache());
      state.ResumeTiming();
      const bool ok = game.engine().load_scene_now(names[which]);
      state.PauseTiming();
      if (!ok) {
        state.SkipWithError("the scene does not load");
        return;
      }
    }
    state.ResumeTiming();
  }
  std::filesystem::remove_all(cold_dir);
}
BENCHMARK(BM_SceneLoad)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
