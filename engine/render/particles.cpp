#include "engine/render/particles.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/data/registry.hpp"

namespace mm {

namespace {
constexpr float kGravity = 9.81f;  // m/s^2
constexpr float kPi = 3.14159265358979f;

std::vector<ParticleEmitter*>& live_list() {
  static std::vector<ParticleEmitter*> list;
  return list;
}

}  // namespace

void ParticleEmitter::describe(TypeBuilder<ParticleEmitter>& t) {
  // Counts and rates are bounded so that a frame's spawns stay countable in an int.
  t.field("rate", &ParticleEmitter::rate, Range{0, 1e5})
      .field("burst", &ParticleEmitter::burst, Range{0, 1e5})
      .field("lifetime", &ParticleEmitter::lifetime)
      .field("speed", &ParticleEmitter::speed)
      .field("spread", &ParticleEmitter::spread)
      .field("rim", &ParticleEmitter::rim)
      .field("start_radius", &ParticleEmitter::start_radius)
      .field("gravity", &ParticleEmitter::gravity)
      .field("drag", &ParticleEmitter::drag)
      .field("start_size", &ParticleEmitter::start_size)
      .field("end_size", &ParticleEmitter::end_size)
      .field("start_colour", &ParticleEmitter::start_colour)
      .field("end_colour", &ParticleEmitter::end_colour)
      .field("looping", &ParticleEmitter::looping)
      .field("duration", &ParticleEmitter::duration)
      .field("world_space", &ParticleEmitter::world_space)
      .field("additive", &ParticleEmitter::additive)
      .field("max_particles", &ParticleEmitter::max_particles, Range{0, 1e5})
      .field("seed", &ParticleEmitter::seed)
      .op("Play", &ParticleEmitter::play)
      .op("Stop", &ParticleEmitter::stop);
}

ParticleEmitter::~ParticleEmitter() { std::erase(live_list(), this); }

const std::vector<ParticleEmitter*>& ParticleEmitter::live_emitters() { return live_list(); }

void ParticleEmitter::created() {
  auto check = [](bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
  };
  check(rate >= 0.0f, "rate must not be negative (particles per second)");
  check(burst >= 0, "burst must not be negative");
  check(lifetime.x > 0.0f && lifetime.y >= lifetime.x, "lifetime must be [least, most] seconds, above 0");
  check(speed.x >= 0.0f && speed.y >= speed.x, "speed must be [least, most] metres per second, not negative");
  check(spread >= 0.0f && spread <= 180.0f, "spread must be 0 to 180 degrees");
  check(start_radius >= 0.0f, "start_radius must not be negative");
  check(drag >= 0.0f, "drag must not be negative");
  check(start_size >= 0.0f && end_size >= 0.0f, "start_size and end_size must not be negative");
  check(looping || duration >= 0.0f, "duration must not be negative");
  check(max_particles >= 0, "max_particles must not be negative");
}

void ParticleEmitter::on_enable() {
  live_list().push_back(this);
  play();
}

void ParticleEmitter::on_disable() {
  std::erase(live_list(), this);
  particles_.clear();
  emitting_ = false;
  pending_burst_ = 0;
}

void ParticleEmitter::play() {
  // The emitter's own seed mixed with the run's: two runs of one seed look alike, two seeds
  // do not, and the game's generator is not drawn from for looks.
  std::uint64_t run = engine().seed();
  random_.reseed(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) ^ (run * 0x9e3779b97f4a7c15ULL));
  elapsed_ = 0.0f;
  owed_ = 0.0f;
  pending_burst_ = burst;
  emitting_ = true;
}

void ParticleEmitter::stop() {
  emitting_ = false;
  pending_burst_ = 0;
}

float ParticleEmitter::size_at(const Particle& p) const {
  return glm::mix(start_size, end_size, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

glm::vec4 ParticleEmitter::colour_at(const Particle& p) const {
  return glm::mix(start_colour, end_colour, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

glm::vec3 ParticleEmitter::spawn_direction() {
  float cone = glm::radians(spread);
  // Uniform over the cap's area: cos(theta) uniform in [cos(cone), 1].
  float cos_theta = rim ? std::cos(cone) : random_.range(std::cos(cone), 1.0f);
  float sin_theta = std::sqrt(std::max(0.0f, 1.0f - cos_theta * cos_theta));
  float phi = random_.range(0.0f, 2.0f * kPi);
  return glm::vec3(sin_theta * std::cos(phi), cos_theta, sin_theta * std::sin(phi));
}

void ParticleEmitter::spawn(int count) {
  const SceneObject& o = object();
  glm::quat rotation = world_space ? o.rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  glm::vec3 origin = world_space ? o.position() : glm::vec3(0.0f);
  for (int i = 0; i < count; ++i) {
    glm::vec3 dir = rotation * spawn_direction();
    Particle p;
    p.position = origin + dir * start_radius;
    p.velocity = dir * random_.range(speed.x, speed.y);
    p.lifetime = random_.range(lifetime.x, lifetime.y);
    particles_.push_back(p);
  }
}

void ParticleEmitter::age(float dt) {
  glm::vec3 fall(0.0f, -kGravity * gravity, 0.0f);
  if (!world_space) fall = glm::inverse(object().rotation()) * fall;
  float keep = std::max(0.0f, 1.0f - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + fall * dt) * keep;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

int ParticleEmitter::emit(float dt, int budget) {
  if (!emitting_) return 0;
  int wanted = pending_burst_;
  pending_burst_ = 0;
  float emit_time = looping ? dt : std::clamp(duration - elapsed_, 0.0f, dt);
  owed_ += rate * emit_time;
  // What is owed beyond what the emitter may hold is dropped, so the count stays an int
  // however long the step (an infinite one owes infinitely; 0 x infinity is NaN).
  if (!(owed_ >= 0.0f)) owed_ = 0.0f;
  const int from_rate = clamped_int(std::floor(owed_), 0, std::max(max_particles, 0));
  owed_ = from_rate == max_particles ? 0.0f : owed_ - static_cast<float>(from_rate);
  wanted += from_rate;
  elapsed_ += dt;
  if (!looping && elapsed_ >= duration) emitting_ = false;
  int room = std::max(0, max_particles - static_cast<int>(particles_.size()));
  int count = std::min({wanted, room, std::max(budget, 0)});
  spawn(count);
  return count;
}

int ParticleEmitter::step(float dt, int budget) {
  if (!(dt > 0.0f)) return 0;  // frozen: nothing ages, moves or spawns
  age(dt);
  return emit(dt, budget);
}

void ParticleEmitter::step_scene(const Scene& scene, float dt, int cap) {
  if (!(dt > 0.0f)) return;
  // Everything ages first, so the spawns share what the cap leaves after this step's deaths
  // and a steady effect at the cap keeps renewing itself; earlier emitters spawn first.
  int alive = 0;
  for (ParticleEmitter* e : live_list()) {
    if (&e->scene() != &scene) continue;
    e->age(dt);
    alive += static_cast<int>(e->particles_.size());
  }
  for (ParticleEmitter* e : live_list())
    if (&e->scene() == &scene) alive += e->emit(dt, cap - alive);
}

}  // namespace mm
