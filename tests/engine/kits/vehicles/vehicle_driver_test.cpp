/*
 * Drives the JSON-built car through the VehicleKit fixture and checks the results in its motion:
 * throttle, brake, steering, reverse, and what happens when parts of the car are switched off or
 * its settings are refused. A test loads a car, which also lets it settle for a second, then sets
 * scripted input and runs simulated time before it reads speed, position or heading. Input stays
 * as set until it is changed, so tests that load several cars have to mind what is still held.
 */
#include <cmath>

#include "tests/engine/kits/vehicles/vehicle_fixture.hpp"

namespace mm::test {
namespace {

TEST_F(VehicleKit, TheCarDrivesForwardWithThrottleAndBrakesToAStopWithWheelsFromEitherSource) {
  for (bool as_list : {false, true}) {
    SCOPED_TRACE(as_list ? "wheels listed in the driver" : "wheels from VehicleWheel children");
    load_car({.wheels_as_list = as_list});
    ASSERT_TRUE(driver().has_wheels());
    const glm::vec3 from = car().position();
    stick(1.0f, 0.0f);
    seconds(3.0);
    EXPECT_GT(driver().speed(), 5.0f);
    EXPECT_GT(car().position().z - from.z, 8.0f);
    EXPECT_NEAR(car().position().x, from.x, 0.3f);  // no steer: straight ahead
    EXPECT_NEAR(driver().speed_kmh(), driver().speed() * 3.6f, 1e-3f);

    stick(0.0f, 0.0f);
    hold("Brake", true);
    seconds(3.0);
    EXPECT_NEAR(driver().speed(), 0.0f, 0.1f);
    // Both passes share one InputSystem, so the brake is let go before the next car loads.
    hold("Brake", false);
  }
}

TEST_F(VehicleKit, SteeringTurnsTheHeadingTheSameWayAsTheSteer) {
  for (float steer : {1.0f, -1.0f}) {
    SCOPED_TRACE(steer);
    load_car();
    stick(0.6f, steer);
    seconds(3.0);
    // Multiplying by the steer folds both directions into one check: a heading of -0.5 with steer
    // -1 gives +0.5.
    EXPECT_GT(heading() * steer, 0.3f);
    EXPECT_GT(car().position().x * steer, 1.0f);  // it went toward +X for a positive steer
  }
}

TEST_F(VehicleKit, PullingBackBrakesWhileRollingForwardThenReverses) {
  load_car();
  stick(1.0f, 0.0f);
  seconds(2.0);
  const float rolling = driver().speed();
  ASSERT_GT(rolling, 4.0f);
  stick(-1.0f, 0.0f);
  // Half a second is short enough to catch the car still slowing; the 4 seconds after it take the
  // speed through zero into reverse.
  seconds(0.5);
  EXPECT_LT(driver().speed(), rolling - 1.0f);
  EXPECT_GT(driver().speed(), -0.5f);  // braked, not yet reversing
  seconds(4.0);
  EXPECT_LT(driver().speed(), -1.0f);
  EXPECT_EQ(driver().gear(), -1);
  // reverse_speed is a positive size while speed() is negative in reverse, hence the minus sign;
  // 0.5 is slack.
  EXPECT_GE(driver().speed(), -driver().reverse_speed - 0.5f);
}

TEST_F(VehicleKit, TheCarDoesNotDriveWhileItsWheelColliderObjectIsInactive) {
  load_car();
  SceneObject& wheels = *engine.scene()->find_path("Car/WheelColliders");
  wheels.set_active(false);
  stick(1.0f, 0.0f);
  const float z = car().position().z;
  seconds(2.0);
  EXPECT_FALSE(driver().has_wheels());
  EXPECT_LT(std::abs(driver().speed()), 0.2f);
  EXPECT_NEAR(car().position().z, z, 0.2f);
  // The ground's top is at y = 0 and the box is 0.7 high, so a car lying on it has its centre near
  // 0.35.
  EXPECT_LT(car().position().y, 0.45f);  // no springs: the box rests on the ground

  wheels.set_active(true);
  seconds(2.0);
  EXPECT_TRUE(driver().has_wheels());
  EXPECT_GT(driver().speed(), 3.0f);
}

TEST_F(VehicleKit, AHiddenChassisLeavesTheBodyDrivingAndColliding) {
  load_car();
  engine.scene()->find_path("Car/Chassis")->set_active(false);
  stick(1.0f, 0.0f);
  seconds(2.0);
  EXPECT_TRUE(driver().has_wheels());
  EXPECT_GT(driver().speed(), 3.0f);
}

TEST_F(VehicleKit, TheCarDrivesAgainAfterItsObjectIsSwitchedOffAndOn) {
  load_car();
  car().set_active(false);
  frames(2);
  car().set_active(true);
  stick(1.0f, 0.0f);
  seconds(2.0);
  EXPECT_TRUE(driver().has_wheels());
  EXPECT_GT(driver().speed(), 3.0f);
}

TEST_F(VehicleKit, AVehicleThatCannotBeBuiltSaysWhyOnceAndStaysPut) {
  struct Case {
    CarOptions options;
    const char* error;
  };
  const Case cases[] = {
      {{.no_wheels = true}, "Car: VehicleDriver: no wheels"},
      {{.driver_extra = R"("max_steer_angle": 95,)"},
       "Car: VehicleDriver: max_steer_angle must be 0 to 80 degrees, got 95"},
      {{.driver_extra = R"("engine_force": -5,)"}, "engine_force must be zero or more, got -5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // The log spans all cases, so the serial taken before loading limits the count to this case's
    // messages.
    const std::uint64_t since = engine.log().next_serial();
    load_car(c.options);
    stick(1.0f, 0.0f);
    seconds(1.0);
    EXPECT_FALSE(driver().has_wheels());
    EXPECT_LT(std::abs(driver().speed()), 0.1f);
    std::size_t errors = 0;
    for (auto it = engine.log().begin_since(since); it != engine.log().end(); ++it)
      if (it->level == LogLevel::Error && it->text.find(c.error) != std::string::npos) ++errors;
    // About two seconds of frames have run, one of them inside load_car, so a driver that
    // complained every frame would fail here.
    EXPECT_EQ(errors, 1u);
    stick(0.0f, 0.0f);
  }
}

}  // namespace
}  // namespace mm::test
