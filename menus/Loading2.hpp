#pragma once
// A loading screen's progress bar: sets the time scale to 1 at start, then fills the bar by
// 0.27 per second of game time, one physics step at a time (empty to full in about 3.7 s).
// It loads nothing itself.
#include "engine/core/behaviour.hpp"

namespace mm {

class Image;

class Loading2 : public Behaviour {
 public:
  Ref<Image> load;  // the bar; its fill (0..1, clamped by the image) is the progress

  void start() override;
  void fixed_update() override;

  static void describe(TypeBuilder<Loading2>& t);
};

}  // namespace mm
