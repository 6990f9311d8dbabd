// Edge cases of the transformation controller and the item loader on a small rig.
#include <algorithm>

#include "app/engine_setup.hpp"
#include "engine/render/renderer.hpp"
#include "engine/store/store.hpp"
#include "shop/LoadItem.hpp"
#include "test_support.hpp"
#include "transform/VehicleTransformControl.hpp"

namespace mm::test {
namespace {

// Items: A (index 0) under an inactive parent, B (1), C (2); two renderers and short sets
// (Yellow has three textures, so a warning can tell renderers from textures).
constexpr const char* kRig = R"({"objects": [
  {"name": "Rig", "components": [{"type": "VehicleTransformControl",
     "Robot": "Rig/Robot", "ThirdPesonPlayer": "Rig/Player", "ThirdPersonCamera": "Rig/Cam",
     "ThirdPersonCameraParent": "Rig/Cam", "RobotToCar": "Rig/RobotToCar", "Car": "Rig/Car",
     "Bus": "Rig/Bus", "Hellicopter": "Rig/Heli", "ThirdpersonControl": "Rig/TC", "VehicleControl": "Rig/VC",
     "HelliCopControl": "Rig/HC", "VehicleCamera": ["Rig/BusCam", "Rig/CarCam"], "RotateCam": "Rig/Rot",
     "Chassis": ["Rig/Bus", "Rig/Car/Chassis"], "WheelColider": ["Rig/Bus", "Rig/Car/Wheels"],
     "CarToRobot": "Rig/Car/CarToRobot", "BusToRobot": "Rig/Bus/BusToRobot", "HelliRobot": "Rig/Heli/HelliRobot",
     "HelliChild": "Rig/Heli/HelliChild"}],
   "children": [
     {"name": "Robot", "children": [{"name": "P0", "components": [{"type": "Renderer"}]},
                                    {"name": "P1", "components": [{"type": "Renderer"}]}]},
     {"name": "Player"}, {"name": "Cam", "components": [{"type": "Camera"}]},
     {"name": "RobotToCar", "active": false},
     {"name": "Car", "active": false, "position": [1, 2, 3], "children": [{"name": "Chassis"}, {"name": "Wheels"},
        {"name": "CarToRobot", "active": false, "position": [0, -0.5, 0]}]},
     {"name": "Bus", "active": false, "children": [{"name": "BusToRobot", "active": false}]},
     {"name": "Heli", "active": false, "children": [{"name": "HelliChild"}, {"name": "HelliRobot", "active": false}]},
     {"name": "TC"}, {"name": "VC"}, {"name": "HC"}, {"name": "BusCam"}, {"name": "CarCam"}, {"name": "Rot"}]},
  {"name": "Loader", "components": [{"type": "LoadItem",
     "items": ["Hidden/A", "B", "C"], "rend": ["Rig/Robot/P0", "Rig/Robot/P1"],
     "Red": [{"colour": [1, 0, 0, 1]}],
     "Yellow": [{"colour": [1, 1, 0, 1]}, {"colour": [1, 1, 0, 1]}, {"colour": [1, 1, 0.5, 1]}],
     "Green": [{"colour": [0, 1, 0, 1]}, {"colour": [0, 1, 0, 1]}]}]},
  {"name": "Hidden", "active": false, "children": [{"name": "A", "active": false}]},
  {"name": "B", "active": false}, {"name": "C", "active": false}]})";

class Transform : public EngineTest {
 protected:
  Transform() : store(Store::in_memory()) {
    register_all_types();
    engine.set_store(store.get());
  }
  glm::vec4 painted(const char* part) {
    const Texture& t = engine.scene()->find_path(part)->get_component<Renderer>()->shared_material()->main_texture;
    return t.empty() ? glm::vec4(-1) : t.def().colour;
  }
  std::unique_ptr<Store> store;
};

TEST_F(Transform, ASelectionPastTheLoadersItemsShowsNoneAndWarns) {
  store->set_int("selectedItem0", 7);
  load(kRig);
  frames(10);
  for (const char* item : {"Hidden/A", "B", "C"}) EXPECT_FALSE(engine.scene()->find_path(item)->active_self()) << item;
  EXPECT_EQ(log_lines(engine.log(), LogLevel::Warning),
            Lines{"LoadItem: selection 7 has no item object (3 items): none is shown"});
  EXPECT_TRUE(engine.scene()->find_path("Rig/Robot")->active_in_hierarchy());  // the robot is shown all the same
}

TEST_F(Transform, AnItemUnderAnInactiveParentDoesNotCountAndShortSetsPaintWhatTheyHave) {
  // Item 0 is switched on but its parent is not: item 1 (Yellow) decides once it is on too.
  load(kRig);
  frames(2);  // starts: the loader switches on item 0 (A, under Hidden)
  engine.scene()->find_path("B")->set_active(true);
  engine.scene()->find_path("C")->set_active(true);
  frames(5);
  EXPECT_EQ(painted("Rig/Robot/P0"), glm::vec4(1, 1, 0, 1));
  EXPECT_EQ(painted("Rig/Robot/P1"), glm::vec4(1, 1, 0, 1));
  // Two renderers and three textures for 17 parts: both painted, one warning.
  EXPECT_EQ(log_lines(engine.log(), LogLevel::Warning),
            Lines{"TextureSelect: 2 renderers and 3 textures: painting 2 of the 17 skin parts"});
}

TEST_F(Transform, PaintingGivesEachRendererItsOwnMaterial) {
  load(kRig);
  auto shared = engine.scene()->find_path("Rig/Robot/P0")->get_component<Renderer>()->shared_material();
  engine.scene()->find_path("Hidden")->set_active(true);
  frames(6);
  EXPECT_EQ(painted("Rig/Robot/P0"), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(painted("Rig/Robot/P1"), glm::vec4(-1));  // Red has one texture: P1 keeps its look
  EXPECT_TRUE(shared->main_texture.empty());          // the material they shared is unchanged
}

TEST_F(Transform, EachOfTheSeventeenPartsGetsTheTextureOfItsOwnIndexOnAMaterialOfItsOwn) {
  // Seventeen parts sharing the default material, a set of seventeen different textures, and
  // one renderer outside the skin on that same material.
  std::string parts, rend, red;
  for (int i = 0; i < 17; ++i) {
    std::string sep = i ? ", " : "";
    parts += sep + R"({"name": "P)" + std::to_string(i) + R"(", "components": [{"type": "Renderer"}]})";
    rend += sep + R"("Robot/P)" + std::to_string(i) + R"(")";
    red += sep + R"({"colour": [)" + std::to_string(i / 16.0) + R"(, 0.5, 0.25, 1]})";
  }
  load(R"({"objects": [
    {"name": "Rig", "components": [{"type": "VehicleTransformControl", "Robot": "Robot",
       "ThirdpersonControl": "Controls", "VehicleControl": "Controls", "HelliCopControl": "Controls"}]},
    {"name": "Robot", "children": [)" +
       parts + R"(]}, {"name": "Controls"},
    {"name": "Outside", "components": [{"type": "Renderer"}]},
    {"name": "Loader", "components": [{"type": "LoadItem", "items": ["Item"], "rend": [)" +
       rend + R"(],
       "Red": [)" +
       red + R"(]}]},
    {"name": "Item", "active": false}]})");
  frames(6);
  std::vector<const Material*> materials;
  for (int i = 0; i < 17; ++i) {
    std::string part = "Robot/P" + std::to_string(i);
    glm::vec4 got = painted(part.c_str());
    EXPECT_EQ(got, glm::vec4(static_cast<float>(i / 16.0), 0.5f, 0.25f, 1)) << part << " got red " << got.r;
    materials.push_back(engine.scene()->find_path(part)->get_component<Renderer>()->shared_material().get());
  }
  std::sort(materials.begin(), materials.end());
  EXPECT_EQ(std::adjacent_find(materials.begin(), materials.end()), materials.end()) << "two parts share a material";
  EXPECT_EQ(painted("Outside"), glm::vec4(-1));  // the material it shared keeps its look
  EXPECT_TRUE(log_lines(engine.log(), LogLevel::Warning).empty());
}

TEST_F(Transform, ASecondHalfWithoutAMarkerLeavesTheVehicleWhereItStands) {
  load(kRig);
  frames(2);
  invoke_operation(get<VehicleTransformControl>("Rig"), "CarActive", {});
  frames(240);
  SceneObject& car = *engine.scene()->find_path("Rig/Car");
  EXPECT_TRUE(car.active_in_hierarchy());
  EXPECT_EQ(car.position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(log_lines(engine.log(), LogLevel::Warning),
            Lines{"ThirdPersonDisableCar: no active \"VehicleActive\" marker: the vehicle stays where it stands"});
  EXPECT_TRUE(engine.scene()->find_path("Rig/VC")->active_in_hierarchy());  // the rest of the half ran
}

TEST_F(Transform, BackFromTheCarTheRobotAndItsCameraStandAtTheCarToRobotModelThatTravelledWithIt) {
  load(kRig);
  frames(2);
  auto& control = get<VehicleTransformControl>("Rig");
  SceneObject& car = *engine.scene()->find_path("Rig/Car");
  car.set_active(true);
  car.set_position({20, 0.7f, -8});  // the car drove off; its model goes with it
  invoke_operation(control, "ActiveRobot", {});
  frames(1);
  EXPECT_TRUE(engine.scene()->find_path("Rig/Car/CarToRobot")->active_in_hierarchy());
  // The second half, run at once rather than 3 s later, so nothing moves the camera after it.
  invoke_operation(control, "DisableVehicles", {});
  EXPECT_FALSE(car.active_self());
  for (const char* placed : {"Rig/Player", "Rig/Cam"})
    EXPECT_LT(glm::length(engine.scene()->find_path(placed)->position() - glm::vec3(20, 0.2f, -8)), 1e-5f) << placed;
  EXPECT_FALSE(engine.scene()->find_path("Rig/Car/CarToRobot")->active_self());
}

TEST_F(Transform, AWayBackFromAVehicleWreckedMeanwhileRestoresNothingAndRaisesNoError) {
  load(kRig);
  frames(2);
  auto& control = get<VehicleTransformControl>("Rig");
  SceneObject& car = *engine.scene()->find_path("Rig/Car");
  car.set_active(true);
  invoke_operation(control, "ActiveRobot", {});
  frames(1);
  engine.scene()->destroy(car);  // the defeat wrecks the car, its model with it
  frames(1);
  invoke_operation(control, "DisableVehicles", {});
  invoke_operation(control, "ActiveRobot", {});
  EXPECT_TRUE(log_lines(engine.log(), LogLevel::Error).empty());
  EXPECT_FALSE(engine.scene()->find_path("Rig/TC")->active_self());  // no robot controls on a defeat
  Lines info = log_lines(engine.log(), LogLevel::Info);
  for (const char* line : {"DisableVehicles: the vehicle was wrecked; nothing to transform back",
                           "ActiveRobot: the vehicle was wrecked; nothing to transform back"})
    EXPECT_EQ(std::count(info.begin(), info.end(), line), 1) << line;
}

}  // namespace
}  // namespace mm::test
