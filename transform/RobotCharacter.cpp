#include "transform/RobotCharacter.hpp"

#include "engine/data/registry.hpp"
#include "transform/VehicleTransformControl.hpp"

namespace mm {

void RobotCharacter::awake() { Instance = this; }

void RobotCharacter::on_ground_check(bool hit, const RaycastHit*) {
  if (!hit) return;
  VehicleTransformControl* control = VehicleTransformControl::Instance.get();
  if (!control) return;
  SceneObject* parachute = control->Parachute.get();
  if (!parachute || !parachute->active_in_hierarchy()) return;
  parachute->set_active(false);
  play_state("Dive");
}

void RobotCharacter::describe(TypeBuilder<RobotCharacter>& t) { t.static_field("Instance", &RobotCharacter::Instance); }

}  // namespace mm
