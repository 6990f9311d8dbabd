#pragma once
// The animation module: Animator (named states), SimpleAnimation (cross-faded clips),
// PartMorph (moves child parts between two pose sets) and StateSwing (swings parts while an
// animator plays given states). See the headers beside this one.
//
// Timing: every animation reads its own LocalClock, which runs on game time while the
// component is live. There is no animation system to install: state and clip times are exact
// whenever they are read, a time scale of 0 freezes them, and PartMorph applies its poses in
// its per-frame step (it is a Behaviour), as StateSwing does.
namespace mm {

// Registers Animator, SimpleAnimation, PartMorph, StateSwing and their records. Safe to call twice.
void register_anim_types();

}  // namespace mm
