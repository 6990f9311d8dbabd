#pragma once
// A course of checkpoints flown in order, with a guide arrow.
//
// CourseCheckpoint: one checkpoint. The entry of a moving body (a collider with a Rigidbody)
// into its trigger invokes the listeners in CheckpointActivated; static scenery it touches when
// shown does not count. A game's own checkpoint derives from it and brings its own reactions.
//
// CheckpointCourse: the ordered list of checkpoint objects, each carrying a CourseCheckpoint
// (or a subclass). At start it subscribes to every checkpoint and shows only the first; each
// activation of the current checkpoint hides it and shows the next. Activations of any other
// checkpoint are ignored. Every frame (late step, after the cameras' targets moved) the arrow
// is turned so its +Z points at the current checkpoint; it is hidden once the course is done.
//
//   {"type": "CheckpointCourse", "checkpoints": ["Course/CP1", "Course/CP2"],
//    "arrow": "Hellicopter/Arrow"}
#include <cstddef>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/handle.hpp"
#include "engine/kits/helicopter/listeners.hpp"

namespace mm {

class CourseCheckpoint : public Behaviour {
 public:
  Listeners CheckpointActivated;

  void on_trigger_enter(Collider& other) override;
  // Invokes the listeners, as an entry does.
  void Activate() { CheckpointActivated.invoke(); }

  static void describe(TypeBuilder<CourseCheckpoint>& t);
};

class CheckpointCourse : public Behaviour {
 public:
  std::vector<Ref<SceneObject>> checkpoints;
  Ref<SceneObject> arrow;

  // Index of the checkpoint to fly through next; checkpoints.size() once finished.
  std::size_t current() const { return current_; }
  bool finished() const { return current_ >= checkpoints.size(); }
  // The current checkpoint's object, or null when finished (or when it was destroyed).
  SceneObject* next_checkpoint() const;

  void start() override;
  void late_update() override;

  static void describe(TypeBuilder<CheckpointCourse>& t);

 private:
  void passed(std::size_t index);
  void point_arrow();

  std::size_t current_ = 0;
};

}  // namespace mm
