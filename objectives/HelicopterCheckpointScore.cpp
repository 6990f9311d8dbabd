/*
 * Awards points when a collider with the right tag is entered, adding to the total shared through
 * ScoreCountStatics.
 */
#include "objectives/HelicopterCheckpointScore.hpp"

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/physics.hpp"
#include "state/ScoreCountStatics.hpp"

namespace mm {

namespace {
constexpr int kCheckpointScore = 500;
}  // namespace

void HelicopterCheckpointScore::on_trigger_enter(Collider& other) {
  SceneObject& volume = other.object();
  if (volume.tag() != "CheckPoint") return;
  // The volume goes as its points are given, so a later pass cannot score it again.
  scene().destroy(volume);
  log().info("Score 500 Plus");
  ScoreCountStatics::PlayerScore += kCheckpointScore;
}

void HelicopterCheckpointScore::describe(TypeBuilder<HelicopterCheckpointScore>&) {}

}  // namespace mm
