#pragma once
// One checkpoint of the helicopter course: any collider entering its trigger writes "Activate"
// to the log and invokes the listeners in CheckpointActivated (the flight kit's course
// subscribes there and moves on to the next checkpoint). With no listener nothing more happens.
#include "engine/kits/helicopter/checkpoint_course.hpp"

namespace mm {

class Checkpoint : public CourseCheckpoint {
 public:
  void on_trigger_enter(Collider& other) override;

  static void describe(TypeBuilder<Checkpoint>& t);
};

}  // namespace mm
