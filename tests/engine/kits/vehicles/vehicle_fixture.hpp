#pragma once
// A car on a wide ground, built from JSON, with the physics, input and audio it needs.
#include <cmath>
#include <string>

#include "engine/audio/audio.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/input/input_system.hpp"
#include "engine/kits/vehicles/vehicle_driver.hpp"
#include "engine/kits/vehicles/vehicles.hpp"
#include "engine/physics/physics.hpp"
#include "test_support.hpp"

namespace mm::test {

inline void register_kit_test_types() {
  static const bool once = [] {
    register_physics_types();
    return true;
  }();
  (void)once;
  register_audio_types();
  register_vehicles_types();
}

inline const char* kFlatGround = R"({"name": "Ground", "position": [0, -0.5, 0],
  "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]})";

// Wheels as VehicleWheel children of the wheel-collider object (front wheels steer).
inline std::string wheel_children() {
  std::string out;
  for (const char* z : {"1.4", "-1.4"})
    for (const char* x : {"-0.8", "0.8"}) {
      if (!out.empty()) out += ",";
      out += std::string(R"({"name": "W)") + x + z + R"(", "position": [)" + x + ", -0.2, " + z +
             R"(], "components": [{"type": "VehicleWheel", "steering": )" + (z[0] == '-' ? "false" : "true") + "}]}";
    }
  return out;
}

// The same four wheels as a "wheels" list of the driver.
inline std::string wheel_list() {
  return R"("wheels": [{"connection": [-0.8, -0.2, 1.4], "steering": true}, {"connection": [0.8, -0.2, 1.4], "steering": true},
    {"connection": [-0.8, -0.2, -1.4]}, {"connection": [0.8, -0.2, -1.4]}],)";
}

// A looping engine-like recipe, so every source can play.
inline std::string sound(const std::string& name, bool loop) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "AudioSource", "loop": )" + (loop ? "true" : "false") +
         R"(, "play_on_awake": )" + (loop ? "true" : "false") +
         R"(, "volume": 0.5, "clip": {"kind": "engine", "frequency": 55, "duration": 0.5}}]})";
}

struct CarOptions {
  bool wheels_as_list = false;
  bool no_wheels = false;
  std::string sounds = {};        // children of "All Audio Sources"; empty: no container
  std::string driver_extra = {};  // more driver fields, each followed by a comma
  std::string more_objects = {};  // more root objects, each preceded by a comma
};

inline std::string default_sounds() {
  std::string s;
  for (const char* n : {"Engine", "Idle", "Skid", "Crash", "Wind", "Horn", "Gear"}) {
    if (!s.empty()) s += ",";
    std::string name = n;
    s += sound(name, name == "Engine" || name == "Idle" || name == "Wind");
  }
  return s;
}

inline std::string car_scene(const CarOptions& o) {
  std::string children = R"({"name": "Chassis"}, {"name": "WheelColliders", "children": [)" +
                         (o.wheels_as_list || o.no_wheels ? std::string() : wheel_children()) + "]}";
  if (!o.sounds.empty()) children += R"(, {"name": "All Audio Sources", "children": [)" + o.sounds + "]}";
  return std::string(R"({"objects": [)") + kFlatGround + R"(,
    {"name": "Car", "position": [0, 1, 0], "components": [
      {"type": "Rigidbody", "mass": 1200}, {"type": "BoxCollider", "size": [1.8, 0.7, 4.2]},
      {"type": "VehicleDriver", )" +
         (o.wheels_as_list ? wheel_list() : std::string()) + o.driver_extra +
         R"( "chassis": "Car/Chassis", "wheel_colliders": "Car/WheelColliders"}],
     "children": [)" +
         children + "]}" + o.more_objects + "]}";
}

class VehicleKit : public EngineTest {
 protected:
  VehicleKit() {
    register_kit_test_types();
    engine.add_system(std::make_unique<InputSystem>());
    engine.add_system(std::make_unique<PhysicsSystem>());
    engine.add_system(std::make_unique<AudioSystem>());
  }
  // Input goes through the runner's queue, applied at the next frame's input step.
  ScriptInput& script() { return engine.system<InputSystem>()->script(); }
  void stick(float vertical, float horizontal) {
    script().axis("Vertical", vertical);
    script().axis("Horizontal", horizontal);
  }
  void hold(const char* key, bool down) { script().key(key, down); }
  void seconds(double s) { frames(static_cast<int>(std::lround(s * 60.0))); }

  SceneObject& car() { return *engine.scene()->find_path("Car"); }
  VehicleDriver& driver() { return *car().get_component<VehicleDriver>(); }
  // Radians about +Y: 0 along +Z, positive toward +X.
  float heading() {
    glm::vec3 f = car().forward();
    return std::atan2(f.x, f.z);
  }
  // Loads the car and lets it settle on its springs.
  void load_car(const CarOptions& o = {}) {
    load(car_scene(o));
    seconds(1.0);
  }
};

}  // namespace mm::test
