#pragma once
// The player's "hit" sound: plays `sound` from its start whenever the health bar on the same
// object (or `bar`) loses health, at most once every 0.35 s of game time, so a steady drain
// from an aiming soldier is heard as a run of hits rather than one endless restart.
#include "engine/core/behaviour.hpp"

namespace mm {

class AudioSource;
class Image;

class HurtSound : public Behaviour {
 public:
  Ref<Image> bar;          // the health bar; empty: the image on this object
  Ref<AudioSource> sound;  // played at a loss of health

  void start() override;
  void update() override;

  static void describe(TypeBuilder<HurtSound>& t);

 private:
  float last_fill_ = 0.0f;
  double last_played_ = -1e9;  // game time of the last play
};

}  // namespace mm
