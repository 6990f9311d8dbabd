/*
 * Places copies of the Enemy template in the scene at a steady pace of game time. start sets the
 * timer to the current time, so the first copy waits a full interval, and update measures each
 * later wait from the last spawn.
 */
#include "enemies/SpawnerEnemy.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"

namespace mm {

namespace {
constexpr double kSpawnInterval = 60.0;  // s of game time between copies
}  // namespace

void SpawnerEnemy::start() { timer = static_cast<float>(time().time); }

void SpawnerEnemy::update() {
  const double now = time().time;
  if (now - timer > kSpawnInterval) {
    Spawn();
    // Restarting from now instead of adding the interval drops any lateness: with a start at 0 and
    // a spawn at 60.5 s, the next comes after 120.5 s, and a long frame still yields one copy.
    timer = static_cast<float>(now);
  }
}

glm::vec3 SpawnerEnemy::spawn_point(int rx, int rz) const {
  const glm::vec3 at = object().position();
  // The height is added to the spawner's own: copies appear at twice its height.
  return at + glm::vec3(static_cast<float>(rx), at.y, static_cast<float>(rz));
}

void SpawnerEnemy::Spawn() {
  auto offset = [this] { return Radiun > 0 ? random().range(-Radiun, Radiun) : 0; };
  const int rx = offset();
  const int rz = offset();
  if (Enemy.empty()) {
    log().warningf("{}: SpawnerEnemy.Enemy is empty: nothing spawned", object().path());
    return;
  }
  engine().instantiate(Enemy, spawn_point(rx, rz), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void SpawnerEnemy::describe(TypeBuilder<SpawnerEnemy>& t) {
  using S = SpawnerEnemy;
  t.field("Enemy", &S::Enemy).field("timer", &S::timer).field("Radiun", &S::Radiun).op("Spawn", &S::Spawn);
}

}  // namespace mm
