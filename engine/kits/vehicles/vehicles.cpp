/*
 * Registers the vehicle kit's wheel setup, wheel, driver and camera types, on top of the core
 * types. VehicleDriver's presence in the registry stands for the whole group, so later calls
 * return early.
 */
#include "engine/kits/vehicles/vehicles.hpp"

#include "engine/data/registry.hpp"
#include "engine/kits/vehicles/vehicle_camera.hpp"
#include "engine/kits/vehicles/vehicle_driver.hpp"

namespace mm {

void register_vehicles_types() {
  // A second register_type would describe the type again.
  if (TypeRegistry::get().find<VehicleDriver>()) return;
  register_core_types();
  register_type<VehicleWheelSetup>("VehicleWheelSetup");
  register_type<VehicleWheel, Component>("VehicleWheel");
  register_type<VehicleDriver, Behaviour>("VehicleDriver");
  register_type<VehicleCamera, Behaviour>("VehicleCamera");
}

}  // namespace mm
