/*
 * Adds the kit's component types to the type registry, after the vehicle kit's, which include the
 * base of HelicopterCamera. HelicopterController stands for the whole set: once it is found,
 * nothing is registered again.
 */
#include "engine/kits/helicopter/helicopter.hpp"

#include "engine/data/registry.hpp"
#include "engine/kits/helicopter/checkpoint_course.hpp"
#include "engine/kits/helicopter/helicopter_camera.hpp"
#include "engine/kits/helicopter/helicopter_controller.hpp"
#include "engine/kits/vehicles/vehicles.hpp"

namespace mm {

void register_helicopter_types() {
  // A second register_type would describe the type again.
  if (TypeRegistry::get().find<HelicopterController>()) return;
  register_vehicles_types();
  register_type<HelicopterController, Behaviour>("HelicopterController");
  register_type<HelicopterCamera, VehicleCamera>("HelicopterCamera");
  register_type<CourseCheckpoint, Behaviour>("CourseCheckpoint");
  register_type<CheckpointCourse, Behaviour>("CheckpointCourse");
}

}  // namespace mm
