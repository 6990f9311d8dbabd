// Physics step and ray-cast costs. The scene: 500 dynamic boxes and spheres dropped in columns
// (so some land on others and stack) onto a ground box, beside 400 static city blocks.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/physics/physics_world.hpp"

namespace {

using mm::BodyDef;
using mm::PhysicsWorld;
using mm::ShapeKind;

constexpr int kBodies = 500;

struct Scene {
  std::unique_ptr<PhysicsWorld> world = std::make_unique<PhysicsWorld>();
  std::vector<mm::BodyId> dynamic;
};

Scene make_scene() {
  Scene scene;
  PhysicsWorld* w = scene.world.get();
  BodyDef ground;
  ground.shape.half_extents = {150, 0.5f, 150};
  ground.position = {0, -0.5f, 0};
  w->create_body(ground);
  for (int x = 0; x < 20; ++x)
    for (int z = 0; z < 20; ++z) {
      BodyDef block;
      block.shape.half_extents = {4, 10, 4};
      block.position = {-140.0f + 14.0f * float(x), 10, 20.0f + 6.0f * float(z)};
      w->create_body(block);
    }
  // 100 columns of five bodies, 1.2 m apart: each column lands as a stack of five.
  for (int i = 0; i < kBodies; ++i) {
    int column = i / 5, level = i % 5;
    BodyDef d;
    d.mass = 1;
    d.position = {-30.0f + 3.0f * float(column % 20), 0.6f + 1.2f * float(level), -30.0f + 3.0f * float(column / 20)};
    if (i % 2) {
      d.shape.kind = ShapeKind::Sphere;
      d.shape.radius = 0.5f;
    }
    scene.dynamic.push_back(w->create_body(d));
  }
  return scene;
}

// The first two seconds after the drop: bodies falling, landing on each other and settling.
void BM_Step500Settling(benchmark::State& state) {
  Scene scene;
  int steps = 0;
  for (auto _ : state) {
    if (steps % 100 == 0) {
      state.PauseTiming();
      scene = make_scene();
      state.ResumeTiming();
    }
    scene.world->step(PhysicsWorld::kFixedStep);
    ++steps;
  }
  state.counters["bodies"] = kBodies;
}
BENCHMARK(BM_Step500Settling)->Unit(benchmark::kMicrosecond);

// Every body awake and in contact: the spheres keep rolling, nothing may sleep.
void BM_Step500Moving(benchmark::State& state) {
  Scene scene = make_scene();
  PhysicsWorld& world = *scene.world;
  for (int i = 0; i < 100; ++i) world.step(PhysicsWorld::kFixedStep);
  int steps = 0;
  for (auto _ : state) {
    if (steps % 10 == 0) {
      state.PauseTiming();
      for (mm::BodyId id : scene.dynamic) world.add_impulse(id, {0.5f, 0, 0.3f});
      state.ResumeTiming();
    }
    world.step(PhysicsWorld::kFixedStep);
    ++steps;
  }
}
BENCHMARK(BM_Step500Moving)->Unit(benchmark::kMicrosecond);

// After thirty seconds: stacks at rest and asleep; about 50 spheres still roll on the ground.
void BM_Step500Resting(benchmark::State& state) {
  Scene scene = make_scene();
  for (int i = 0; i < 1500; ++i) scene.world->step(PhysicsWorld::kFixedStep);
  for (auto _ : state) scene.world->step(PhysicsWorld::kFixedStep);
}
BENCHMARK(BM_Step500Resting)->Unit(benchmark::kMicrosecond);

// Random rays of up to 100 m among the blocks and the resting bodies, as weapons and AI cast.
void BM_RayCast(benchmark::State& state) {
  Scene scene = make_scene();
  PhysicsWorld& world = *scene.world;
  for (int i = 0; i < 500; ++i) world.step(PhysicsWorld::kFixedStep);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-100, 100), height(0.5f, 15), dir(-1, 1);
  std::int64_t hits = 0;
  for (auto _ : state) {
    glm::vec3 from{pos(rng), height(rng), pos(rng)};
    glm::vec3 d{dir(rng), dir(rng) * 0.3f, dir(rng)};
    hits += world.ray_cast(from, d, 100.0f).has_value();
  }
  state.counters["hit_ratio"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RayCast);

}  // namespace

BENCHMARK_MAIN();
