#include "objectives/Objective.hpp"

#include <fmt/format.h>

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/widgets.hpp"
#include "level/LoadLevel.hpp"
#include "objectives/ScoreCount.hpp"
#include "transform/VehicleTransformControl.hpp"

namespace mm {

namespace {
constexpr double kShowGoal = 1.5;  // s after the panel starts
}  // namespace

void Objective::start() { call_later(&Objective::DisplayObjective, kShowGoal); }

// The zero is fixed text: the panel tells the goal, not the current score.
void Objective::DisplayObjective() { requiredPoints->text = fmt::format("0/ {}", ScoreCount::Instance->RequiredScore); }

void Objective::Accept() {
  engine().set_time_scale(1.0);
  VehicleTransformControl::Instance->ThirdpersonControl->set_active(true);
  LoadLevel::instance->LevelLoadingAccept();
  // Destroying the panel also drops its pending DisplayObjective.
  scene().destroy(object());
}

void Objective::describe(TypeBuilder<Objective>& t) {
  t.field("requiredPoints", &Objective::requiredPoints)
      .op("DisplayObjective", &Objective::DisplayObjective)
      .op("Accept", &Objective::Accept);
}

}  // namespace mm
