/*
 * Drives a four-wheeled vehicle through PhysicsWorld and checks its rest height, speed, heading
 * and lifetime. The fixture builds ground, chassis and vehicle in that order, then steps until the
 * springs settle, so each of its cases starts from a car at rest. Controls are set once and stay
 * in force over the following steps, including those of a later run. A last case without the
 * fixture checks which chassis and wheel definitions are refused.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics_world.hpp"
#include "tests/engine/physics/physics_fixtures.hpp"

namespace mm {
namespace {

using test::box_def;
using test::ground_def;
using test::run;

// A 1200 kg car on a 400 m ground, settled on its springs, facing +z.
class Car : public testing::Test {
 protected:
  Car() {
    world.create_body(ground_def(200.0f));
    chassis = world.create_body(box_def({0, 1.0f, 0}, 1200.0f, {0.9f, 0.35f, 2.1f}));
    VehicleDef def;
    // The wheels come in the order left rear, left front, right rear, right front if +x is taken
    // as right. The flag z > 0 is true for the front pair alone, as the car faces +z.
    for (float x : {-0.8f, 0.8f})
      for (float z : {-1.4f, 1.4f}) def.wheels.push_back({{x, -0.2f, z}, 0.35f, 0.3f, z > 0, true});
    car = world.create_vehicle(chassis, def);
    run(world, 100);
  }
  // Signed heading about +y: 0 along +z, positive toward +x.
  float heading() const {
    // The chassis' forward axis is turned into world space and its x is passed first to atan2, so
    // forward = (1, 0, 0) gives +90 degrees. The result jumps at half a turn, so differences hold
    // only for smaller turns.
    glm::vec3 f = world.pose(chassis).rotation * glm::vec3(0, 0, 1);
    return std::atan2(f.x, f.z);
  }
  void drive(float throttle, float brake, float steer, float seconds) {
    world.set_vehicle_controls(car, throttle, brake, steer);
    // The number of steps is cut to a whole number.
    run(world, int(seconds / PhysicsWorld::kFixedStep));
  }

  PhysicsWorld world;
  BodyId chassis;
  VehicleId car;
};

TEST_F(Car, rests_on_its_wheels) {
  EXPECT_NEAR(world.vehicle_speed(car), 0.0f, 0.05f);
  float y = world.pose(chassis).position.y;
  EXPECT_GT(y, 0.5f);  // held up by the springs, not lying on its box
  // The chassis was created at y = 1, so it must have come down onto its springs.
  EXPECT_LT(y, 1.0f);
  ASSERT_EQ(world.wheel_poses(car).size(), 4u);
  for (const WheelPose& w : world.wheel_poses(car)) {
    EXPECT_TRUE(w.in_contact);
    EXPECT_NEAR(w.position.y, 0.35f, 0.03f);  // the wheel centre one radius above the ground
  }
}

TEST_F(Car, rolls_through_trigger_volumes_as_if_they_were_not_there) {
  // The zone spans y = 0 to 0.5 and z = 25 to 35, and all four wheels are put inside that. If its
  // top carried the wheels, their centres would sit at 0.5 + 0.35 = 0.85 instead of 0.35.
  BodyDef zone = box_def({0, 0.25f, 30}, 0.0f, {5, 0.25f, 5});
  zone.trigger = true;
  world.create_body(zone);
  world.set_pose(chassis, {0, 0.8f, 30}, {1, 0, 0, 0}, true);
  run(world, 100);
  for (const WheelPose& w : world.wheel_poses(car)) EXPECT_NEAR(w.position.y, 0.35f, 0.03f);
}

TEST_F(Car, drives_forward_with_throttle_backward_with_reverse_and_stops_with_brake) {
  drive(1, 0, 0, 4);
  EXPECT_GT(world.vehicle_speed(car), 6.0f);
  EXPECT_GT(world.pose(chassis).position.z, 10.0f);
  EXPECT_NEAR(world.pose(chassis).position.x, 0.0f, 0.2f);
  EXPECT_NEAR(heading(), 0.0f, 0.02f);

  drive(0, 1, 0, 3);
  EXPECT_NEAR(world.vehicle_speed(car), 0.0f, 0.1f);

  drive(-1, 0, 0, 2);
  EXPECT_LT(world.vehicle_speed(car), -2.0f);
}

TEST_F(Car, turns_toward_the_side_it_steers_to) {
  for (float steer : {1.0f, -1.0f}) {
    SCOPED_TRACE(steer);
    world.set_pose(chassis, {0, 0.8f, 0}, {1, 0, 0, 0}, true);
    run(world, 50);
    // In the second round the controls of the first still act while the car settles, so the
    // starting heading is measured, not taken as 0.
    float before = heading();
    drive(0.5f, 0, steer, 3);
    float turned = heading() - before;
    // Multiplying by steer folds both sides into one check: a turn of -0.8 with steer -1 gives
    // 0.8.
    EXPECT_GT(turned * steer, 0.5f);
    EXPECT_GT(world.vehicle_speed(car), 2.0f);
  }
}

TEST_F(Car, stops_with_its_chassis_disabled_and_goes_with_its_chassis_destroyed) {
  // The throttle is set before the chassis is disabled and not again, so the speed reached after
  // enabling shows that the controls were kept.
  world.set_vehicle_controls(car, 1, 0, 0);
  ASSERT_TRUE(world.set_enabled(chassis, false));
  run(world, 50);
  EXPECT_NEAR(world.pose(chassis).position.z, 0.0f, 0.05f);
  ASSERT_TRUE(world.set_enabled(chassis, true));
  run(world, 50);
  EXPECT_GT(world.vehicle_speed(car), 1.0f);

  ASSERT_TRUE(world.destroy_body(chassis));
  // The vehicle goes with its chassis, and calls with the stale id answer false, zero or an empty
  // list instead of throwing.
  EXPECT_FALSE(world.valid(car));
  EXPECT_FALSE(world.set_vehicle_controls(car, 1, 0, 0));
  EXPECT_EQ(world.vehicle_speed(car), 0.0f);
  EXPECT_TRUE(world.wheel_poses(car).empty());
}

TEST(VehicleDefinition, is_refused_for_a_chassis_that_cannot_carry_it) {
  PhysicsWorld world;
  BodyId ground = world.create_body(ground_def());
  BodyId chassis = world.create_body(box_def({0, 1, 0}, 1200));
  VehicleDef def;
  EXPECT_THROW(world.create_vehicle(chassis, def), std::invalid_argument) << "no wheels";
  // From here the definition has a wheel, so the next two refusals can only come from the chassis.
  def.wheels.push_back({{0, -0.2f, 1}});
  EXPECT_THROW(world.create_vehicle(ground, def), std::invalid_argument) << "static chassis";
  EXPECT_THROW(world.create_vehicle(BodyId{}, def), std::invalid_argument) << "stale chassis";
  def.wheels[0].radius = 0;
  EXPECT_THROW(world.create_vehicle(chassis, def), std::invalid_argument) << "flat wheel";
  def.wheels[0].radius = 0.3f;
  // The same chassis is accepted once the wheel is mended, so the refused attempts left no vehicle
  // on it.
  VehicleId car = world.create_vehicle(chassis, def);
  EXPECT_TRUE(world.valid(car));
  EXPECT_THROW(world.create_vehicle(chassis, def), std::invalid_argument) << "second vehicle";
}

}  // namespace
}  // namespace mm
