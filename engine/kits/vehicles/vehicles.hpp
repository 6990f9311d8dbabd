#pragma once
// The vehicle kit: VehicleDriver (vehicle_driver.hpp) drives a car or a bus on the physics
// service's raycast vehicle, with its wheels (vehicle_wheel.hpp) and its seven sound sources
// (vehicle_sounds.hpp); VehicleCamera (vehicle_camera.hpp) follows it. Needs the
// PhysicsSystem; reads the InputSystem's touch controls when there is one.
namespace mm {

// Registers VehicleDriver, VehicleWheel, VehicleWheelSetup and VehicleCamera. Safe to call
// twice. The physics and audio types (Rigidbody, BoxCollider, AudioSource) are registered by
// their own modules.
void register_vehicles_types();

}  // namespace mm
