#pragma once
// The helicopter kit: HelicopterController (helicopter_controller.hpp) flies a helicopter on
// a dynamic body, HelicopterCamera (helicopter_camera.hpp) follows it, and CheckpointCourse
// with CourseCheckpoint (checkpoint_course.hpp) lays out a course of checkpoints with a guide
// arrow; Listeners (listeners.hpp) is the multicast callback between them. Needs the
// PhysicsSystem; reads the InputSystem's touch controls when there is one.
namespace mm {

// Registers HelicopterController, HelicopterCamera, CourseCheckpoint and CheckpointCourse
// (and the vehicle kit, whose camera HelicopterCamera extends). Safe to call twice.
void register_helicopter_types();

}  // namespace mm
