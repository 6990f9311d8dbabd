/*
 * Adds the game's moves and two contact rules to the kit's character. The attacks only play an
 * animator state, while both rules reach the transformation controller through its static instance
 * and change nothing when it is absent. A "Side" volume also needs the item loader, since its
 * first item supplies the place to return to.
 */
#include "transform/RobotCharacter.hpp"

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "shop/LoadItem.hpp"
#include "transform/VehicleTransformControl.hpp"

namespace mm {

void RobotCharacter::awake() { Instance = this; }

void RobotCharacter::SpecialAttack() { play_state("SpecialAttack"); }

void RobotCharacter::Kicking() { play_state("Kick"); }

void RobotCharacter::on_trigger_enter(Collider& other) {
  if (other.object().tag() != "Side") return;
  VehicleTransformControl* control = VehicleTransformControl::Instance.get();
  LoadItem* loader = LoadItem::Instance.get();
  SceneObject* player = control ? control->ThirdPesonPlayer.get() : nullptr;
  SceneObject* item = loader && !loader->items.empty() ? loader->items[0].get() : nullptr;
  // Both ends of the move must exist; the player is reported first when several things are
  // missing.
  if (!player || !item) {
    // Once per robot: the volume may be entered every step the robot stands in it.
    if (!warned_side_)
      log().warningf("{}: entered the \"Side\" volume '{}' but {}; the robot stays where it is", object().path(),
                     other.object().path(),
                     !player  ? "no transformation controller with a ThirdPesonPlayer has started"
                     : loader ? "the item loader's items[0] is missing"
                              : "no item loader (LoadItem) has started");
    warned_side_ = true;
    return;
  }
  player->set_position(item->position());
}

void RobotCharacter::on_ground_check(bool hit, const RaycastHit*) {
  if (!hit) return;
  VehicleTransformControl* control = VehicleTransformControl::Instance.get();
  if (!control) return;
  SceneObject* parachute = control->Parachute.get();
  // An inactive parachute ends the rule here, so "Dive" plays once per opening and not at each
  // ground check that follows.
  if (!parachute || !parachute->active_in_hierarchy()) return;
  parachute->set_active(false);
  play_state("Dive");
}

void RobotCharacter::describe(TypeBuilder<RobotCharacter>& t) {
  t.op("SpecialAttack", &RobotCharacter::SpecialAttack)
      .op("Kicking", &RobotCharacter::Kicking)
      .static_field("Instance", &RobotCharacter::Instance);
}

}  // namespace mm
