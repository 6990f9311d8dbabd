// Benchmarks of the media modules: textures, sound synthesis, meshes, frame gathering, animator.
#include <benchmark/benchmark.h>

#include "engine/anim/anim.hpp"
#include "engine/anim/animator.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/content.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/render.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/texture.hpp"

using namespace mm;

static void BM_GenerateTexture(benchmark::State& st) {
  TextureDef d;
  // The pattern arrives as the enum's number, so reordering TexturePattern changes what is
  // measured; the label shows the pattern really used.
  d.pattern = static_cast<TexturePattern>(st.range(1));
  d.width = d.height = static_cast<int>(st.range(0));
  d.scale = 8;
  for (auto _ : st) benchmark::DoNotOptimize(generate_texture(d));
  st.SetLabel(to_string(d.pattern));
}
// Pattern 3 runs at two sizes, 65,536 and 1,048,576 pixels, so a cost that is purely per pixel
// grows 16 times.
BENCHMARK(BM_GenerateTexture)->Args({256, 3})->Args({256, 4})->Args({1024, 3})->Unit(benchmark::kMicrosecond);

static void BM_RenderClip(benchmark::State& st) {
  AudioClip c;
  c.kind = static_cast<ClipKind>(st.range(0));
  // One second of sound, so the figure reads directly as the cost per second of audio.
  c.duration = 1.0;
  for (auto _ : st) benchmark::DoNotOptimize(c.render_samples(44100));
  st.SetLabel(to_string(c.kind));
}
BENCHMARK(BM_RenderClip)
    ->Arg(static_cast<int>(ClipKind::Engine))
    ->Arg(static_cast<int>(ClipKind::Chord))
    ->Unit(benchmark::kMicrosecond);

static void BM_BuildMesh(benchmark::State& st) {
  MeshDef m{MeshShape::Capsule, {0.5f, 2.0f, 0.5f}};
  for (auto _ : st) benchmark::DoNotOptimize(build_mesh(m));
}
BENCHMARK(BM_BuildMesh)->Unit(benchmark::kMicrosecond);

// Builds a scene of one camera and n objects that each carry the given component, passed as JSON
// text. The caller must have registered the component types and installed content on the engine
// first. A failed build throws, which ends the run instead of timing a wrong scene.
static std::unique_ptr<Scene> scene_of(Engine& e, int n, const char* component) {
  nlohmann::json objects = nlohmann::json::array();
  // The outermost braces around the type make an array of one object; with one pair fewer,
  // components would be the object itself.
  objects.push_back({{"name", "Cam"}, {"components", {{{"type", "Camera"}}}}});
  for (int i = 0; i < n; ++i)
    objects.push_back({{"name", "O" + std::to_string(i)},
                       {"position", {i, 0, 0}},
                       {"components", {nlohmann::json::parse(component)}}});
  std::string error;
  auto s = content_of(e).build_scene_from_json(e, "B", {{"objects", objects}}, "bench", &error);
  if (!s) throw std::runtime_error(error);
  return s;
}

static void BM_GatherFrame(benchmark::State& st) {
  register_render_types();
  Engine e(EngineConfig{0, false});
  install_content(e, ".");
  e.start_scene(
      scene_of(e, static_cast<int>(st.range(0)),
               R"({"type": "Renderer", "mesh": {"shape": "box"}, "material": {"name": "M", "colour": [1,0,0,1]}})"));
  // One view serves all iterations, so memory it already holds can be used again from frame to
  // frame.
  FrameView f;
  for (auto _ : st) {
    RenderSystem::gather(*e.scene(), f);
    benchmark::DoNotOptimize(f.draws.data());
  }
}
BENCHMARK(BM_GatherFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Ten looping emitters held at 500 particles each: one frame's step and gathering.
static void BM_ParticleFrame(benchmark::State& st) {
  register_render_types();
  Engine e(EngineConfig{0, false});
  install_content(e, ".");
  // A rate of 250 a second with a lifetime of 2 s keeps 500 alive, exactly max_particles.
  e.start_scene(scene_of(e, static_cast<int>(st.range(0)), R"({"type": "ParticleEmitter", "rate": 250,
      "lifetime": [2, 2], "speed": [1, 3], "spread": 60, "gravity": 0.5, "max_particles": 500})"));
  // Ten emitters hold at most 5,000 particles between them, so this cap does not come into play.
  const int cap = 1000000;
  // 180 steps are 3 s, longer than the 2 s lifetime, so births and deaths already balance when
  // timing starts.
  for (int i = 0; i < 180; ++i) ParticleEmitter::step_scene(*e.scene(), 1.0f / 60.0f, cap);  // reach steady state
  FrameView f;
  for (auto _ : st) {
    ParticleEmitter::step_scene(*e.scene(), 1.0f / 60.0f, cap);
    RenderSystem::gather(*e.scene(), f);
    benchmark::DoNotOptimize(f.particle_instances.data());
  }
  st.counters["particles"] = static_cast<double>(f.particle_instances.size());
}
BENCHMARK(BM_ParticleFrame)->Arg(10)->Unit(benchmark::kMicrosecond);

static void BM_AnimatorRequestEveryFrame(benchmark::State& st) {
  register_anim_types();
  Engine e(EngineConfig{0, false});
  install_content(e, ".");
  e.start_scene(scene_of(e, 1000, R"({"type": "Animator", "default_state": "Walk", "states": [
      {"name": "Walk", "length": 1.0}, {"name": "Attack", "length": 0.5},
      {"name": "Kick", "length": 0.5, "loop": false, "next": "Walk"}]})"));
  // Collected once up front, so the component lookup is not timed. The camera object has no
  // animator and is passed over, which leaves 1,000.
  std::vector<Animator*> all;
  e.scene()->walk([&](SceneObject& o) {
    if (auto* a = o.get_component<Animator>()) all.push_back(a);
    return true;
  });
  for (auto _ : st) {
    for (Animator* a : all) {
      // Asks for the default state each time, so after the first pass this is a repeated request
      // for the same state. No engine frame runs inside the loop.
      a->play("Walk");
      benchmark::DoNotOptimize(a->state_time());
    }
  }
  st.SetItemsProcessed(st.iterations() * static_cast<long>(all.size()));
}
BENCHMARK(BM_AnimatorRequestEveryFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
