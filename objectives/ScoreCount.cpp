/*
 * Keeps the on-screen counter current and, when the goal is reached, runs the end of the level as
 * a chain of delayed steps. update() starts LevelUp once; LevelUp mixes its own waits with
 * call_later, so some steps run beside it and the last one after it has ended. The score is static
 * and shared, so other scripts add to it directly and this one only sees the total on its next
 * frame. The steps reach the controller and the game flow through their static instances, which
 * must exist by then.
 */
#include "objectives/ScoreCount.hpp"

#include <fmt/format.h>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/widgets.hpp"
#include "level/GamePlayHandlerCity.hpp"
#include "objectives/LevelGoal.hpp"
#include "transform/VehicleTransformControl.hpp"

namespace mm {

namespace {
constexpr double kEnemiesGone = 1.0;      // s after the goal is met
constexpr double kControlsOff = 1.5;      // s after the enemies are gone
constexpr double kUntilFinish = 2.0;      // s from the enemies to the finish figure
constexpr double kUntilClear = 5.0;       // s from the finish figure to the level-complete panel
constexpr std::size_t kHiddenPanels = 2;  // children of "GamePanels" hidden on clearing
}  // namespace

std::string ScoreCount::counter_text(int score, int goal) { return fmt::format(" {}/ {}", score, goal); }

void ScoreCount::show_counter() { CountScore->text = counter_text(PlayerScore, RequiredScore); }

void ScoreCount::start() {
  // The static score outlives a scene, so without this reset a new level would open with the last
  // one's points.
  PlayerScore = 0;
  Instance = this;
  // Comes before show_counter, so a goal set by this call is already in the first text.
  LevelGoal::apply_current(*this);
  show_counter();
}

void ScoreCount::update() {
  show_counter();
  // With a goal of 3000, a score of 3000 starts the sequence; a later 3500 changes the counter but
  // the flag blocks a second start.
  if (PlayerScore >= RequiredScore && !levelling_up_) {
    levelling_up_ = true;
    start_sequence(LevelUp());
  }
}

Sequence ScoreCount::LevelUp() {
  call_later(&ScoreCount::DestroyEnemy, kEnemiesGone);
  co_await wait(kEnemiesGone);
  GamePlayHandlerCity& flow = *GamePlayHandlerCity::Instance;
  flow.YeahSound->Play();
  flow.CheeringSound->Play();
  call_later(&ScoreCount::Destroythirdcontrols, kControlsOff);
  co_await wait(kUntilFinish);
  VehicleTransformControl::Instance->FinishPlayer->set_active(true);
  // LevelUp ends here, and LevelClear follows on its own timer.
  call_later(&ScoreCount::LevelClear, kUntilClear);
}

void ScoreCount::DestroyEnemy() {
  // The tag is searched when the delay ends, so enemies that appeared after the goal was met go
  // too.
  for (SceneObject* enemy : scene().find_all_with_tag("Enemy")) scene().destroy(*enemy);
}

// Switches off all three control sets, whichever is in use.
void ScoreCount::Destroythirdcontrols() {
  VehicleTransformControl& c = *VehicleTransformControl::Instance;
  c.ThirdpersonControl->set_active(false);
  c.VehicleControl->set_active(false);
  c.HelliCopControl->set_active(false);
}

void ScoreCount::hide_game_panels() {
  // Looked up again for each child, as the panels may change between the two steps.
  for (std::size_t i = 0; i < kHiddenPanels; ++i) {
    SceneObject* panels = scene().find("GamePanels");
    SceneObject* child = panels ? panels->child(i) : nullptr;
    if (!child) {
      log().warningf("LevelClear: no active \"GamePanels\" with a child {}: that panel stays as it is", i);
      continue;
    }
    child->set_active(false);
  }
}

void ScoreCount::LevelClear() {
  VehicleTransformControl& c = *VehicleTransformControl::Instance;
  c.FinishPlayer->set_active(false);
  c.MiniMap->set_active(false);
  c.ThirdPesonPlayer->set_active(false);
  hide_game_panels();
  // Called last, so the hiding above cannot undo what it puts on screen.
  GamePlayHandlerCity::Instance->LevelComplete();
}

void ScoreCount::describe(TypeBuilder<ScoreCount>& t) {
  using S = ScoreCount;
  t.field("RequiredScore", &S::RequiredScore)
      .field("CountScore", &S::CountScore)
      .op("DestroyEnemy", &S::DestroyEnemy)
      .op("Destroythirdcontrols", &S::Destroythirdcontrols)
      .op("LevelClear", &S::LevelClear)
      .static_field("PlayerScore", &S::PlayerScore)
      .static_field("Instance", &S::Instance);
}

}  // namespace mm
