#pragma once
// A spawn point: every 60 s of game time (the first frame in which more than that has passed
// since the last spawn or the start) it places a new copy of `Enemy` at a random whole-metre
// offset within `Radiun` of itself, at twice its own height, unrotated and not under itself.
// Game time stands while the time scale is 0, so a paused level spawns nothing.
#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/core/template.hpp"

namespace mm {

class SpawnerEnemy : public Behaviour {
 public:
  Template Enemy;      // what is spawned
  float timer = 0.0f;  // game time of the last spawn (or of the start), s
  int Radiun = 0;      // m: offsets run from -Radiun up to but not including Radiun; 0 or less: none

  void start() override;
  void update() override;
  void Spawn();

  // Where the next copy goes for the offsets drawn (rx, rz): the spawner's position plus
  // (rx, its height, rz).
  glm::vec3 spawn_point(int rx, int rz) const;

  static void describe(TypeBuilder<SpawnerEnemy>& t);
};

}  // namespace mm
