// Cost of the vehicle and helicopter kits per frame: N driven cars or N flying helicopters
// on one ground, each frame one 1/50 s physics step (behaviours' steps, world step, reports)
// plus the per-frame and late steps.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/content.hpp"
#include "engine/data/registry.hpp"
#include "engine/input/input_system.hpp"
#include "engine/kits/helicopter/helicopter.hpp"
#include "engine/kits/vehicles/vehicles.hpp"
#include "engine/physics/physics.hpp"

namespace {

void register_once() {
  // run() is entered for each vehicle count, and the library may call it again while it settles
  // the iteration count. A local static is initialised only on the first call, so the types are
  // registered once.
  static const bool once = [] {
    mm::register_physics_types();
    mm::register_audio_types();
    mm::register_helicopter_types();
    return true;
  }();
  (void)once;
}

std::string car(int i) {
  // Ten cars to a row, 6 m apart, with rows 10 m apart: car 23 stands at x = 18, z = 20.
  std::string x = std::to_string((i % 10) * 6), z = std::to_string((i / 10) * 10);
  std::string wheels;
  // Coordinates are kept as text because they go straight into the JSON. Four wheels result, and
  // the sign of z decides the steering: the pair at 1.4 steers and the pair at -1.4 does not. A
  // comma goes before every wheel but the first.
  for (const char* wz : {"1.4", "-1.4"})
    for (const char* wx : {"-0.8", "0.8"})
      wheels += std::string(wheels.empty() ? "" : ",") + R"({"connection": [)" + wx + ", -0.2, " + wz +
                R"(], "steering": )" + (wz[0] == '-' ? "false" : "true") + "}";
  return R"({"name": "Car)" + std::to_string(i) + R"(", "position": [)" + x + ", 1, " + z + R"(], "components": [
    {"type": "Rigidbody", "mass": 1200}, {"type": "BoxCollider", "size": [1.8, 0.7, 4.2]},
    {"type": "VehicleDriver", "wheels": [)" +
         wheels + "]}]}";
}

std::string heli(int i) {
  std::string x = std::to_string((i % 10) * 8), z = std::to_string((i / 10) * 10);
  // The rotor is referred to by a path that starts with the helicopter's own numbered name, such
  // as Heli7/Rotor, so each controller names its own child. The name and the path must change
  // together.
  return R"({"name": "Heli)" + std::to_string(i) + R"(", "position": [)" + x + ", 20, " + z + R"(], "components": [
    {"type": "Rigidbody", "mass": 1500}, {"type": "BoxCollider", "size": [2, 1.5, 5]},
    {"type": "HelicopterController", "main_rotor": "Heli)" +
         std::to_string(i) + R"(/Rotor"}],
    "children": [{"name": "Rotor"}]})";
}

// Builds a scene of range(0) vehicles and times its frames. make turns an index into the JSON text
// of one object, and axis names the control held during the run.
template <class Make>
void run(benchmark::State& state, Make make, const char* axis) {
  register_once();
  mm::Engine engine(mm::EngineConfig{0, false});
  mm::install_content(engine, ".");
  auto& input = engine.add_system(std::make_unique<mm::InputSystem>());
  engine.add_system(std::make_unique<mm::PhysicsSystem>());
  // The box is 1 m thick and centred at -0.5, so its top lies at y = 0. Being always first in the
  // list, it lets each vehicle be added with a leading comma.
  std::string objects = R"({"name": "Ground", "position": [0, -0.5, 0],
    "components": [{"type": "BoxCollider", "size": [1000, 1, 1000]}]})";
  for (int i = 0; i < state.range(0); ++i) {
    objects += ",";
    objects += make(i);
  }
  std::string error;
  auto scene = mm::content_of(engine).build_scene_from_json(
      engine, "Bench", nlohmann::json::parse(R"({"objects": [)" + objects + "]}"), "bench.json", &error);
  if (!scene) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine.start_scene(std::move(scene));
  // Set once and not renewed in the loops below, so the vehicles are driven at half deflection
  // throughout.
  input.controls().set_axis(mm::InputOrigin::Script, axis, 0.5f);
  for (int i = 0; i < 100; ++i) engine.frame(0.02);  // settled and moving
  // A frame of 0.02 s matches the 1/50 s physics step, so each frame carries one step. Another
  // length would mix frames with differing numbers of steps.
  for (auto _ : state) engine.frame(0.02);
  // Counts vehicles times frames, which makes the rates of different fleet sizes comparable: 1,000
  // frames of 50 cars are 50,000 items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DrivenCarsFrame(benchmark::State& state) { run(state, car, "Vertical"); }
void BM_FlyingHelicoptersFrame(benchmark::State& state) { run(state, heli, "Horizontal"); }

}  // namespace

// Comparing 1, 10 and 50 vehicles separates the fixed cost of a frame from the cost of each
// vehicle.
BENCHMARK(BM_DrivenCarsFrame)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlyingHelicoptersFrame)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
