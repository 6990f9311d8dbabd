// The play scene's transformation wiring: the marker, the robot-to-vehicle models and the
// camera that watches them ride with the robot, each vehicle-to-robot model with its vehicle,
// and none of them is a body of its own (a collider there would be a second body inside the
// vehicle it rides on).
#include <filesystem>

#include "app/engine_setup.hpp"
#include "engine/physics/physics.hpp"
#include "engine/store/store.hpp"
#include "state/VehicleTransformControlStatics.hpp"
#include "test_support.hpp"
#include "transform/VehicleTransformControl.hpp"
#include "play_setup.hpp"

namespace mm::test {
namespace {

TEST(PlayRig, TransformationModelsAndTheMarkerTravelWithTheirFormsAndAreNoBodies) {
  Engine engine(EngineConfig{0, false});
  install_content(engine, MM_CONTENT_DIR);
  register_all_types();
  TypeRegistry::get().reset_statics();
  auto store = Store::in_memory();
  engine.set_store(store.get());
  install_test_systems(engine, "play-rig");
  ASSERT_TRUE(engine.load_scene_now("GamePlay"));
  engine.frame(1.0 / 60.0);
  const VehicleTransformControl& c = *VehicleTransformControlStatics::Instance;
  SceneObject* player = c.ThirdPesonPlayer.get();
  SceneObject* marker = player->find_child("VehicleActive");
  ASSERT_NE(marker, nullptr) << "the marker rides with the robot";
  // Active while the robot's body is hidden during a transformation, a little above the road.
  EXPECT_TRUE(marker->active_self());
  EXPECT_GT(marker->local_position().y, 0.5f);
  struct Rides {
    const char* what;
    const SceneObject* model;
    const SceneObject* on;
  };
  const Rides rides[] = {
      {"VehicleActive", marker, player},
      {"RotateCam", c.RotateCam.get(), player},
      {"RobotToCar", c.RobotToCar.get(), player},
      {"RobotToBus", c.RobotToBus.get(), player},
      {"RobotToHellicopter", c.RobotToHellicopter.get(), player},
      {"CarToRobot", c.CarToRobot.get(), c.Car.get()},
      {"BusToRobot", c.BusToRobot.get(), c.Bus.get()},
      {"HelliRobot", c.HelliRobot.get(), c.Hellicopter.get()},
  };
  for (const Rides& r : rides) {
    ASSERT_NE(r.model, nullptr) << r.what;
    EXPECT_EQ(r.model->parent(), r.on) << r.what;
    EXPECT_EQ(r.model->get_component_in_children<Collider>(), nullptr) << r.what << " is a body of its own";
  }
  // Children 0 and 1 of the robot are still its special-attack and kick colliders.
  EXPECT_EQ(player->child(0)->name(), "SpecialAttackCollider");
  EXPECT_EQ(player->child(1)->name(), "KickCollider");
  // Child 2 of the helicopter is still the one the parachute's closing shows.
  EXPECT_EQ(c.Hellicopter->child(2)->name(), "LandingGear");
}

}  // namespace
}  // namespace mm::test
