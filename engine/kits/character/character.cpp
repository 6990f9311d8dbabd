/*
 * Makes the character kit's three components known to the type registry, after the core types; a
 * repeat call returns early.
 */
#include "engine/kits/character/character.hpp"

#include "engine/data/registry.hpp"
#include "engine/kits/character/third_person_camera_rig.hpp"
#include "engine/kits/character/third_person_character.hpp"
#include "engine/kits/character/third_person_user_control.hpp"

namespace mm {

void register_character_types() {
  // A second register_type would describe the type again.
  if (TypeRegistry::get().find<ThirdPersonCharacter>()) return;
  register_core_types();
  // Doubles as the marker tested above: once this type is found, the whole kit counts as
  // registered.
  register_type<ThirdPersonCharacter, Behaviour>("ThirdPersonCharacter");
  register_type<ThirdPersonUserControl, Behaviour>("ThirdPersonUserControl");
  register_type<ThirdPersonCameraRig, Behaviour>("ThirdPersonCameraRig");
}

}  // namespace mm
