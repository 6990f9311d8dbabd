#pragma once
// The character kit: ThirdPersonCharacter (third_person_character.hpp) walks, turns, jumps and
// checks the ground on a physics body; ThirdPersonUserControl (third_person_user_control.hpp)
// steers it from the touch controls, relative to the camera; ThirdPersonCameraRig
// (third_person_camera_rig.hpp) is that camera, following the character and turning with the
// player's drags and look stick. The first two are meant to be derived from: the game adds
// its reactions through their virtual hooks and registers its subclasses as its own types.
// Needs the PhysicsSystem; reads the InputSystem's touch controls when there is one, and
// plays states of an Animator when the character has one.
namespace mm {

// Registers ThirdPersonCharacter, ThirdPersonUserControl and ThirdPersonCameraRig. Safe to
// call twice. The physics and animation types (Rigidbody, CapsuleCollider, Animator) are
// registered by their modules.
void register_character_types();

}  // namespace mm
