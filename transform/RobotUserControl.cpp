/*
 * Ties the footstep sound to the movement axes, pausing it at rest and starting it on input.
 */
#include "transform/RobotUserControl.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/data/registry.hpp"

namespace mm {

namespace {
constexpr float kFootstepPitch = 0.5f;  // playback speed ratio while walking
}  // namespace

void RobotUserControl::on_physics_step(float h, float v) {
  AudioSource* sound = footstep.get();
  if (!sound) return;
  if (h == 0.0f && v == 0.0f) {
    sound->Pause();
    return;
  }
  if (!sound->is_playing()) sound->Play();
  // Set again on each moving step, so a pitch changed elsewhere does not last.
  sound->set_pitch(kFootstepPitch);
}

void RobotUserControl::describe(TypeBuilder<RobotUserControl>& t) { t.field("footstep", &RobotUserControl::footstep); }

}  // namespace mm
