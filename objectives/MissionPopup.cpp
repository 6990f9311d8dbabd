#include "objectives/MissionPopup.hpp"

#include "engine/core/scene_object.hpp"
#include "objectives/ScoreCount.hpp"
#include "transform/VehicleTransformControl.hpp"

namespace mm {

namespace {
constexpr double kShowAfter = 1.0;  // s after the goal is met
constexpr double kShowFor = 1.0;    // s on screen
}  // namespace

void MissionPopup::check(VehicleTransformControl& controller) {
  if (started_) return;
  ScoreCount* score = ScoreCount::Instance.get();
  if (!score || ScoreCount::PlayerScore < score->RequiredScore) return;
  started_ = true;
  controller.start_sequence(PopUP(controller));
}

Sequence MissionPopup::PopUP(Ref<VehicleTransformControl> controller) {
  co_await wait(kShowAfter);
  controller->MissionAccom->set_active(true);
  co_await wait(kShowFor);
  controller->MissionAccom->set_active(false);
  controller->set_enabled(false);
}

}  // namespace mm
