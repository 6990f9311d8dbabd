/*
 * Enters the animation components and the records they hold in the type registry. Animator stands
 * as the marker for the whole set: once it is found there, a repeated call returns before it
 * registers or describes anything.
 */
#include "engine/anim/anim.hpp"

#include "engine/anim/animator.hpp"
#include "engine/anim/part_morph.hpp"
#include "engine/anim/simple_animation.hpp"
#include "engine/anim/state_swing.hpp"
#include "engine/data/registry.hpp"

namespace mm {

void register_anim_types() {
  // register_type keeps the first registration but would describe the type again.
  if (TypeRegistry::get().find<Animator>()) return;
  register_core_types();
  register_type<AnimatorState>("AnimatorState");
  register_type<AnimationClip>("AnimationClip");
  register_type<PartPose>("PartPose");
  register_type<Animator, Component>("Animator");
  register_type<SimpleAnimation, Component>("SimpleAnimation");
  register_type<PartMorph, Behaviour>("PartMorph");
  register_type<SwingState>("SwingState");
  register_type<StateSwing, Behaviour>("StateSwing");
}

}  // namespace mm
