/*
 * Tests the shared kill score against the goal each frame and, when it is reached, hands a timed
 * show-and-hide of the controller's banner to the controller as a sequence. The goal is read from
 * the current ScoreCount.
 */
#include "objectives/MissionPopup.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/data/registry.hpp"
#include "objectives/ScoreCount.hpp"
#include "transform/VehicleTransformControl.hpp"

namespace mm {

namespace {
constexpr double kShowAfter = 1.0;  // s after the goal is met
constexpr double kShowFor = 1.0;    // s on screen
}  // namespace

void MissionPopup::start() {
  controller_ = object().get_component<VehicleTransformControl>();
  if (!controller_)
    log().errorf("{}: MissionPopup needs a VehicleTransformControl on its object: no mission pop-up will show",
                 object().path());
}

void MissionPopup::update() {
  VehicleTransformControl* controller = controller_.get();
  if (started_popup_ || !controller || !controller->started() || !controller->live()) return;
  ScoreCount* score = ScoreCount::Instance.get();
  // A goal of 3000 returns here at 2999 and passes at 3000 or above.
  if (!score || ScoreCount::PlayerScore < score->RequiredScore) return;
  // Raised before the sequence starts, so later frames leave at the first test and the banner is
  // not started twice.
  started_popup_ = true;
  controller->start_sequence(PopUP(controller));
}

Sequence MissionPopup::PopUP(Ref<VehicleTransformControl> controller) {
  co_await wait(kShowAfter);
  controller->MissionAccom->set_active(true);
  co_await wait(kShowFor);
  controller->MissionAccom->set_active(false);
  controller->set_enabled(false);
}

void MissionPopup::describe(TypeBuilder<MissionPopup>&) {}

}  // namespace mm
