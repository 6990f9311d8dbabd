// VehicleCamera and HelicopterCamera: the wall ray keeps them out of buildings, and they never
// trail the vehicle by more than max_lag.
#include "vehicle_fixture.hpp"

#include "engine/kits/helicopter/helicopter.hpp"
#include "engine/kits/helicopter/helicopter_camera.hpp"

namespace mm::test {
namespace {

class VehicleCameraTest : public EngineTest {
 protected:
  VehicleCameraTest() {
    register_kit_test_types();
    register_helicopter_types();
    engine.add_system(std::make_unique<PhysicsSystem>());
  }
  // A vehicle moved by hand (no physics of its own) facing +Z at `z`, its camera, and a
  // building whose near face is at z = -3.5.
  void load_scene(const char* camera_type, float z) {
    load(std::string(R"({"objects": [)") + kFlatGround + R"(,
      {"name": "Vehicle", "position": [0, 0.6, )" +
         std::to_string(z) + R"(]},
      {"name": "Building", "position": [0, 5, -10], "components": [{"type": "BoxCollider", "size": [30, 10, 13]}]},
      {"name": "Cam", "components": [{"type": ")" +
         camera_type + R"(", "target": "Vehicle", "distance": 6, "height": 2.5, "max_lag": 2}]}]})");
  }
  SceneObject& vehicle() { return *engine.scene()->find_path("Vehicle"); }
  SceneObject& cam() { return *engine.scene()->find_path("Cam"); }
};

TEST_F(VehicleCameraTest, ReversingAgainstABuildingKeepsTheCameraOutOfIt) {
  for (const char* type : {"VehicleCamera", "HelicopterCamera"}) {
    load_scene(type, 10.0f);
    frames(2);
    EXPECT_NEAR(cam().position().z, 4.0f, 0.01f) << type << ": 6 m behind, nothing in the way";
    // Back up at 6 m/s until the tail almost touches the building.
    float least = 1e9f;
    for (int i = 0; i < 120; ++i) {
      vehicle().set_position(vehicle().position() - glm::vec3(0, 0, 0.1f));
      frames(1);
      least = std::min(least, cam().position().z);
      ASSERT_GT(cam().position().z, -3.5f + 0.1f) << type << ", frame " << i << ": inside the building";
    }
    EXPECT_NEAR(vehicle().position().z, -2.0f, 0.01f);
    EXPECT_LT(least, -3.0f) << type << ": it did come right up to the wall";
    glm::vec3 look = vehicle().position() + glm::vec3(0, get<VehicleCamera>("Cam").look_height, 0) - cam().position();
    EXPECT_GT(glm::dot(cam().forward(), glm::normalize(look)), 0.99f) << type << ": still looking at the vehicle";
  }
}

TEST_F(VehicleCameraTest, AFastVehicleIsNeverTrailedByMoreThanTheLag) {
  load_scene("VehicleCamera", 10.0f);
  frames(2);
  auto& camera = get<VehicleCamera>("Cam");
  for (float step : {0.5f, 2.0f, 50.0f}) {  // m per frame: 30, 120 and 3000 m/s
    for (int i = 0; i < 10; ++i) {
      vehicle().set_position(vehicle().position() + glm::vec3(0, 0, step));
      frames(1);
      float trailing = glm::length(cam().position() - camera.rest_position(vehicle().position(), 0.0f));
      EXPECT_LE(trailing, 2.0f + 1e-3f) << step << " m per frame";
      EXPECT_GT(trailing, std::min(step, 2.0f) * 0.5f) << step << " m per frame: it still lags a little";
    }
  }
}

}  // namespace
}  // namespace mm::test
