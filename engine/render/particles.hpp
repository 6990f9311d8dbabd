#pragma once
// ParticleEmitter: a CPU-simulated particle effect (explosions, muzzle flashes, sparkles,
// fireworks, dust rings), drawn by the backend as camera-facing quads.
//
//   { "type": "ParticleEmitter", "burst": 40, "rate": 0, "lifetime": [0.4, 0.9],
//     "speed": [3, 8], "spread": 180, "start_colour": [1, 0.6, 0.1, 1], "additive": true }
//
// Particles leave along the object's up (+Y), within `spread` degrees of it (180: every
// way). The RenderSystem steps every live emitter of the scene once a frame, in its render
// step, by the frame's game time (time scale 0 freezes them), so effects need no system of
// their own; step() is public for tools and tests. Each emitter draws its numbers from its
// own generator seeded by `seed` and the run's seed (Engine::seed), so the same seeds and the
// same frame times give the same particles. Across a scene, no more particles live at once than the quality's particle
// count: spawns beyond it, and beyond an emitter's `max_particles`, are dropped.
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/random.hpp"

namespace mm {

class Scene;
template <class T>
class TypeBuilder;

struct Particle {
  glm::vec3 position{0.0f};  // metres: world space, or the object's space when local
  glm::vec3 velocity{0.0f};  // metres per second, in the same space
  float age = 0.0f;          // seconds since it was spawned
  float lifetime = 1.0f;     // seconds it lives
};

class ParticleEmitter : public Component {
 public:
  ~ParticleEmitter() override;

  float rate = 10.0f;                            // particles per second while emitting (0: bursts only)
  int burst = 0;                                 // particles spawned at once when it becomes live or plays
  glm::vec2 lifetime{1.0f, 1.0f};                // seconds, least and most
  glm::vec2 speed{1.0f, 2.0f};                   // metres per second at spawn, least and most
  float spread = 30.0f;                          // degrees from the object's up, 0..180
  bool rim = false;                              // spawn on the cone's rim only (spread 90: a flat ring)
  float start_radius = 0.0f;                     // metres from the object where particles appear
  float gravity = 0.0f;                          // factor of 9.81 m/s^2 downwards (negative: rises)
  float drag = 0.0f;                             // per second: the speed lost each second, as a fraction
  float start_size = 0.2f;                       // metres across at spawn
  float end_size = 0.2f;                         // metres across at the end of its life
  glm::vec4 start_colour{1.0f};                  // RGBA at spawn
  glm::vec4 end_colour{1.0f, 1.0f, 1.0f, 0.0f};  // RGBA at the end of its life
  bool looping = true;                           // emits for as long as it is live
  float duration = 1.0f;                         // seconds of emission when not looping
  bool world_space = true;                       // false: particles move with the object
  bool additive = true;                          // additive blending (fire, sparks); false: alpha (smoke, dust)
  int max_particles = 200;                       // alive at once from this emitter
  int seed = 0;                                  // of the emitter's own generator

  // Restarts emission: the burst again, and `duration` more seconds when not looping.
  void play();
  // Stops spawning; the particles alive fade out by their lifetimes.
  void stop();
  bool emitting() const { return emitting_; }

  // Ages, moves and spawns by `dt` seconds of game time. `budget` is how many particles may
  // still be spawned across the scene; returns how many this step spawned.
  int step(float dt, int budget);
  const std::vector<Particle>& particles() const { return particles_; }
  // A particle's size (metres) and colour at its age.
  float size_at(const Particle& p) const;
  glm::vec4 colour_at(const Particle& p) const;

  // Live emitters of every scene, in the order they became live (main thread).
  static const std::vector<ParticleEmitter*>& live_emitters();
  // Steps the live emitters of `scene`, keeping the scene's total within `cap`.
  static void step_scene(const Scene& scene, float dt, int cap);

  void created() override;  // checks the values
  void on_enable() override;
  void on_disable() override;

  static void describe(TypeBuilder<ParticleEmitter>& t);

 private:
  void age(float dt);
  int emit(float dt, int budget);
  void spawn(int count);
  glm::vec3 spawn_direction();

  std::vector<Particle> particles_;
  Random random_;
  float elapsed_ = 0.0f;  // seconds of emission since play
  float owed_ = 0.0f;     // fraction of a particle carried to the next step
  int pending_burst_ = 0;
  bool emitting_ = false;
};

}  // namespace mm
