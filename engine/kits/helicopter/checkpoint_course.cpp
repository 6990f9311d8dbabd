/*
 * Runs a list of checkpoints as a sequence with one index as its state. A body entering a
 * checkpoint's trigger invokes its listeners, which call passed() with the position captured at
 * start; that advances the index, swaps the visible checkpoint and leaves the arrow to be aimed in
 * the late step.
 */
#include "engine/kits/helicopter/checkpoint_course.hpp"

#include "engine/core/math.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/physics.hpp"

namespace mm {

void CourseCheckpoint::on_trigger_enter(Collider& other) {
  if (other.attached_rigidbody()) Activate();
}

void CourseCheckpoint::describe(TypeBuilder<CourseCheckpoint>& t) { t.op("Activate", &CourseCheckpoint::Activate); }

void CheckpointCourse::describe(TypeBuilder<CheckpointCourse>& t) {
  t.field("checkpoints", &CheckpointCourse::checkpoints).field("arrow", &CheckpointCourse::arrow);
}

SceneObject* CheckpointCourse::next_checkpoint() const { return finished() ? nullptr : checkpoints[current_].get(); }

void CheckpointCourse::start() {
  current_ = 0;
  // Each listener captures its own index, which lets passed() tell the current checkpoint from the
  // others.
  for (std::size_t i = 0; i < checkpoints.size(); ++i) {
    SceneObject* cp = checkpoints[i].get();
    if (!cp) {
      log().errorf("{}: CheckpointCourse: checkpoints[{}] is empty; the course stops there", object().path(), i);
      continue;
    }
    auto* listener = cp->get_component<CourseCheckpoint>();
    if (!listener)
      log().errorf("{}: CheckpointCourse: checkpoints[{}] '{}' has no CourseCheckpoint; the course stops there",
                   object().path(), i, cp->path());
    else listener->CheckpointActivated.add(this, [this, i] { passed(i); });
    cp->set_active(i == 0);
  }
  // An empty list counts as finished from the start, so the arrow is hidden at once.
  if (SceneObject* a = arrow.get()) a->set_active(!finished());
  point_arrow();
}

void CheckpointCourse::passed(std::size_t index) {
  if (index != current_) return;
  if (SceneObject* cp = checkpoints[index].get()) cp->set_active(false);
  // Must precede next_checkpoint(), which reads the index. With two checkpoints, passing index 1
  // makes it 2, and the course is finished.
  ++current_;
  if (SceneObject* next = next_checkpoint()) next->set_active(true);
  if (finished())
    if (SceneObject* a = arrow.get()) a->set_active(false);
}

void CheckpointCourse::late_update() { point_arrow(); }

void CheckpointCourse::point_arrow() {
  SceneObject* a = arrow.get();
  SceneObject* next = next_checkpoint();
  if (!a || !next) return;
  glm::vec3 to = next->position() - a->position();
  // Closer than 0.1 mm there is no reliable direction, so the arrow keeps its last rotation.
  if (glm::dot(to, to) > 1e-8f) a->set_rotation(look_rotation(to));
}

}  // namespace mm
