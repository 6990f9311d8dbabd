#pragma once
// ThirdPersonUserControl: turns the touch controls into Move requests of the
// ThirdPersonCharacter on the same object, once per physics step.
//
//   {"type": "ThirdPersonUserControl", "cam": "Rig/ThirdPersonCamera"}
//
// Axis "Vertical" walks along the camera's forward and "Horizontal" along its right, both
// flattened onto the ground plane; a diagonal is shortened to length 1. The camera is `cam`,
// or when that is empty the active object tagged "MainCamera", or when there is none the
// world axes (+Z forward, +X right). Held key "Crouch" crouches; "Jump" jumps when it is held
// or was pressed at any time since the last physics step, so a tap between two physics steps
// is not lost. Disabling the component (or deactivating its object) stops the character.
//
// Extending it (the game registers its subclass as its own type, with this one as the base):
//   class RobotUserControl : public ThirdPersonUserControl {
//     Ref<AudioSource> footstep;
//     void on_physics_step(float h, float v) override { ...footstep sound... }
//   };
//   register_type<RobotUserControl, ThirdPersonUserControl>("RobotUserControl");
// A subclass that overrides update(), fixed_update() or on_disable() calls this class's version.
#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/core/handle.hpp"

namespace mm {

class ThirdPersonCharacter;

class ThirdPersonUserControl : public Behaviour {
 public:
  Ref<SceneObject> cam;  // the view that sets what "forward" means; empty: the main camera

  // The world-space move for these axis values, relative to the camera as described above.
  glm::vec3 camera_relative(float h, float v) const;
  // The camera in use now: `cam`, else the active "MainCamera", else null (world axes).
  SceneObject* camera_object() const;
  ThirdPersonCharacter* character() const;

  void start() override;
  void update() override;
  void fixed_update() override;
  void on_disable() override;

  static void describe(TypeBuilder<ThirdPersonUserControl>& t);

 protected:
  // At the start of each physics step, with the axes read for it.
  virtual void on_physics_step(float h, float v) {}

  bool jump_latched_ = false;  // "Jump" went down since the last physics step
};

}  // namespace mm
