// The enemies' cost per frame, in the engine's real frame loop with every system the program
// installs, headless, and the chasing enemy's logic as a plain loop (the compute limit).
//   Chasing: N real ChasePlayer behaviours (with an animator, a weapon controller and a
//     launcher firing 2 a second, as the templates have) around one "Player" object, placed at
//     random in the 120 x 120 m square around it (bench::square_placement, the peer's too): some
//     dormant (50 m or more), some walking in, some engaged. Each run: 10 warm-up frames, then
//     600 frames of 1/60 s (physics steps of 0.02 s) timed.
//   Aiming: N AILook soldiers around the player, every one searching, turning, firing and
//     draining the player's health bar (whose total is too large to empty in the run).
//   Wandering: N copies of the WanderingEnemy template (navigation agents on the city's mesh)
//     in the real "GamePlay" scene; the scene's own frame is measured first and taken off.
// Each reports microseconds per enemy per frame (us_per_enemy_frame).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "bench/game_bench.hpp"
#include "engine/core/math.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/template.hpp"

namespace {

constexpr int kFrames = 600;
constexpr int kWarmup = 10;
constexpr double kFrameTime = 1.0 / 60.0;
constexpr float kSquare = 120.0f;  // m, side of the placement square around the player

std::string enemies_scene(int n, const char* behaviour, bool health_bar) {
  std::string objects = R"({"name": "Player", "tag": "Player"})";
  if (health_bar)
    objects += R"(, {"name": "HealthBar", "components": [{"type": "UIRect"}, {"type": "Image"},
                   {"type": "HealthBar", "TotalHealth": 1e30}]})";
  const std::vector<glm::vec3> at = mm::bench::square_placement(n, kSquare);
  for (int i = 0; i < n; ++i) {
    objects += fmt::format(
        R"(, {{"name": "Enemy{}", "tag": "Enemy", "position": [{:.4f}, 0, {:.4f}], "components": [
          {{"type": "Animator", "states": [{{"name": "Walk"}}, {{"name": "Attack"}}]}},
          {{"type": "WeaponController"}}, {{"type": "WeaponLauncher", "fire_rate": 2}}, {{"type": "{}"}}]}})",
        i, at[i].x, at[i].z, behaviour);
  }
  return R"({"objects": [)" + objects + "]}";
}

void report(benchmark::State& state, double total_ms, int n) {
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  state.counters["us_per_enemy_frame"] = total_ms * 1000.0 / (frames * n);
  state.counters["ms_per_frame"] = total_ms / frames;
}

// Builds the scene afresh for every run (untimed), then times kFrames frames.
void enemies_in_engine(benchmark::State& state, const char* behaviour, bool health_bar) {
  const int n = static_cast<int>(state.range(0));
  mm::bench::GameBench game;
  const nlohmann::json doc = nlohmann::json::parse(enemies_scene(n, behaviour, health_bar));
  double total_ms = 0.0;
  for (auto _ : state) {
    std::string error;
    auto scene = game.content().build_scene_from_json(game.engine(), "Enemies", doc, "bench_enemies", &error);
    if (!scene) {
      state.SkipWithError(error.c_str());
      return;
    }
    game.engine().start_scene(std::move(scene));
    for (int i = 0; i < kWarmup; ++i) game.engine().frame(kFrameTime);  // starts, the finder's lists
    const double t0 = mm::bench::now_ms();
    for (int i = 0; i < kFrames; ++i) game.engine().frame(kFrameTime);
    const double ms = mm::bench::now_ms() - t0;
    total_ms += ms;
    state.SetIterationTime(ms / 1000.0);
  }
  report(state, total_ms, n);
}
void BM_ChasingEnemies(benchmark::State& state) { enemies_in_engine(state, "ChasePlayer", false); }
void BM_AimingEnemiesHealthDrain(benchmark::State& state) { enemies_in_engine(state, "AILook", true); }
BENCHMARK(BM_ChasingEnemies)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AimingEnemiesHealthDrain)->Arg(1000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// --- the same chase as a plain loop over an array of structs: no engine, no indirection ---

struct Body {
  glm::vec3 position{0.0f};
  bool active = true;
};

struct Chaser {
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  const Body* player = nullptr;
  const Body* target = nullptr;
  float distance = 1000.0f;  // m, radius of the nearest-target search
  int index_weapon = 0;
  float time_ai_attack = 0.0f;
  int anim_state = -1;  // 0 Walk, 1 Attack
  double anim_started = 0.0;
  double next_shot = -1.0e30;  // the launcher: 2 shots a second, one a frame at most
  std::uint64_t shot_frame = ~std::uint64_t{0};
  int shots = 0;
};

struct PlainWorld {
  std::vector<Body> players;  // the "Player" list, refreshed once a frame
  std::vector<Chaser> chasers;
  double time = 0.0;
  std::uint64_t frame = 0;
  double physics_time = 0.0;
  std::uint64_t random = 1;
};

void play(Chaser& c, int state, double now) {
  if (c.anim_state == state) return;
  c.anim_state = state;
  c.anim_started = now;
}

void chase(PlainWorld& w, Chaser& c, float dt) {
  const Body* pl = c.player;
  if (!pl) return;
  const glm::vec3 p = pl->position - c.position;
  if (glm::length(p) >= 50.0f) return;
  const glm::vec3 f(p.x, 0.0f, p.z);
  c.rotation = glm::normalize(glm::slerp(c.rotation, mm::look_rotation(f), 0.1f));
  if (glm::length(f) > 40.0f) {
    c.position += c.rotation * glm::vec3(0, 0, 1) * 0.05f;
    play(c, 0, w.time);
    return;
  }
  const Body* t = c.target;
  if (!t) {
    float best = c.distance;
    for (const Body& o : w.players) {
      const float d = glm::distance(o.position, c.position);
      if (d < best) {
        c.target = &o;
        w.random = w.random * 6364136223846793005ull + 1442695040888963407ull;
        c.index_weapon = 0;  // one launcher
        c.time_ai_attack = static_cast<float>(w.time);
        best = d;
      }
    }
    return;
  }
  glm::quat to = mm::look_rotation(t->position - c.position);
  if (glm::dot(c.rotation, to) < 0.0f) to = -to;
  c.rotation = glm::normalize(glm::lerp(c.rotation, to, std::clamp(10.0f * dt, 0.0f, 1.0f)));
  const glm::vec3 to_target = t->position - c.position;
  const float length = glm::length(to_target);
  if (length > 0.0f && glm::dot(to_target / length, c.rotation * glm::vec3(0, 0, 1)) > 0.9f) {
    if (c.shot_frame != w.frame && w.time + 1e-9 >= c.next_shot) {
      c.next_shot = w.time + 0.5;
      c.shot_frame = w.frame;
      ++c.shots;
    }
    play(c, 1, w.time);
  }
  if (w.time > static_cast<double>(c.time_ai_attack) + 3.0) c.target = nullptr;
}

void plain_frame(PlainWorld& w) {
  const float dt = static_cast<float>(kFrameTime);
  w.time += kFrameTime;
  w.physics_time += kFrameTime;
  while (w.physics_time >= 0.02 - 1e-9) {  // physics steps: refresh the player
    w.physics_time -= 0.02;
    for (Chaser& c : w.chasers)
      for (const Body& b : w.players)
        if (b.active) {
          c.player = &b;
          break;
        }
  }
  for (Chaser& c : w.chasers) chase(w, c, dt);
  ++w.frame;
}

void BM_ChasingPlainLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<glm::vec3> at = mm::bench::square_placement(n, kSquare);
  double total_ms = 0.0;
  for (auto _ : state) {
    PlainWorld w;
    w.players.push_back(Body{});
    for (const glm::vec3& p : at) w.chasers.push_back(Chaser{p});
    for (int i = 0; i < kWarmup; ++i) plain_frame(w);
    const double t0 = mm::bench::now_ms();
    for (int i = 0; i < kFrames; ++i) plain_frame(w);
    benchmark::DoNotOptimize(w.chasers.data());
    benchmark::ClobberMemory();
    const double ms = mm::bench::now_ms() - t0;
    total_ms += ms;
    state.SetIterationTime(ms / 1000.0);
  }
  report(state, total_ms, n);
}
BENCHMARK(BM_ChasingPlainLoop)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// --- wanderers on the city's navigation mesh, in the real play scene ---

void BM_WanderingEnemies(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  mm::bench::GameBench game;
  mm::Engine& engine = game.engine();
  std::string error;
  const mm::Template wanderer = game.content().find_template("WanderingEnemy", &error);
  if (!wanderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  double total_ms = 0.0;
  for (auto _ : state) {
    if (!engine.load_scene_now("GamePlay")) {
      state.SkipWithError("the scene GamePlay does not load");
      return;
    }
    for (int i = 0; i < kWarmup; ++i) engine.frame(kFrameTime);
    double t0 = mm::bench::now_ms();
    for (int i = 0; i < kFrames; ++i) engine.frame(kFrameTime);
    const double base_ms = mm::bench::now_ms() - t0;
    // Over the 300 x 300 m middle of the city; agents are placed onto the nearest street.
    for (const glm::vec3& p : mm::bench::square_placement(n, 300.0f))
      engine.instantiate(wanderer, p, glm::quat(1, 0, 0, 0));
    for (int i = 0; i < kWarmup; ++i) engine.frame(kFrameTime);
    t0 = mm::bench::now_ms();
    for (int i = 0; i < kFrames; ++i) engine.frame(kFrameTime);
    const double ms = std::max(0.0, mm::bench::now_ms() - t0 - base_ms);
    total_ms += ms;
    state.SetIterationTime(ms / 1000.0);
  }
  report(state, total_ms, n);
}
BENCHMARK(BM_WanderingEnemies)->Arg(200)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
