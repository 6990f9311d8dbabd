#pragma once
// What a launcher fires. Every projectile reports its hits with "ApplyDamage" (damage.hpp)
// and never hits its own object or its owner (the object that fired, children included).
//
// A copy acts when it is launched: the launcher (or the bullet whose impact it is) calls
// launch() right after spawning it, passing the owner and the target. A copy placed in a scene
// or spawned by other code launches itself, with no owner, before its first step. Copies are
// reused by the object pool, so each launch starts afresh.
//
//   Bullet     a moving shot: swept every physics step, hits the nearest solid collider on
//              its path, then is retired
//   Missile    a bullet that turns toward its target, found by tag
//   RayShot    an instant ray over a range: damage to the first solid collider
//   Explosion  an area: every object with a collider within the radius is damaged once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/data/template.hpp"
#include "engine/kits/weapons/damage.hpp"
#include "engine/physics/physics.hpp"

namespace mm {

struct LaunchInfo {
  Ref<SceneObject> owner;   // who fired; none for a shot from nowhere
  Ref<SceneObject> target;  // the launcher's target, for homing; may be none
};

class Projectile : public Behaviour {
 public:
  float damage = 10.0f;  // sent as DamagePack::amount

  void launch(const LaunchInfo& info);
  bool launched() const { return launched_; }
  SceneObject* owner() const { return info_.owner.get(); }
  SceneObject* target() const { return info_.target.get(); }

  void on_enable() override { launched_ = false; }
  void update() override { ensure_launched(); }
  void fixed_update() override { ensure_launched(); }
  static void describe(TypeBuilder<Projectile>& t);

 protected:
  virtual void on_launch() {}
  void ensure_launched() {
    if (!launched_) launch({});
  }
  // Its own object and its owner's, children included: never hit.
  bool spares(const SceneObject& o) const;
  // The nearest solid collider (on `layers`) between two points, passing spared objects;
  // distance counts from `from`. None without a physics system.
  std::optional<RaycastHit> first_hit(glm::vec3 from, glm::vec3 to, std::uint32_t layers) const;
  DamagePack pack(glm::vec3 point, glm::vec3 direction) const;
  // A copy of an effect (an impact, a tracer), launched with this shot's owner.
  Ref<SceneObject> spawn_effect(const Template& t, glm::vec3 position, glm::quat rotation) const;
  void retire();

  LaunchInfo info_;

 private:
  bool launched_ = false;
};

class Bullet : public Projectile {
 public:
  float speed = 80.0f;    // m/s along its forward (+Z)
  float lifetime = 3.0f;  // seconds of game time before an unspent bullet is retired
  Template impact;        // copied where it hits, its +Z out of the surface
  std::uint32_t hit_layers = kAllLayers;

  // Without a rigidbody (or with a kinematic one) the bullet moves itself every physics step;
  // with a dynamic one it gets its velocity at launch and the world moves it (gravity, drag).
  // Either way the path of each step is swept with a ray, so a fast bullet cannot pass
  // through a thin wall. A trigger entry or a collision with a solid collider counts too.
  void fixed_update() override;
  void on_trigger_enter(Collider& other) override;
  void on_collision_enter(const Collision& collision) override;
  bool spent() const { return spent_; }
  static void describe(TypeBuilder<Bullet>& t);

 protected:
  void on_launch() override;
  // Turns the bullet before each step's move; true when it turned.
  virtual bool steer(float dt) { return false; }

 private:
  Rigidbody* dynamic_body() const;
  glm::vec3 travel_direction() const;
  void strike(SceneObject& hit, glm::vec3 point, glm::vec3 normal, glm::vec3 direction);

  glm::vec3 last_position_{0.0f};
  glm::vec3 heading_{0.0f, 0.0f, 1.0f};  // unit, the way it was going at the last step
  double launched_at_ = 0.0;
  bool spent_ = false;
};

class Missile : public Bullet {
 public:
  float turn_rate = 120.0f;             // degrees per second toward the target
  std::vector<std::string> target_tag;  // searched when it has no target (or lost it)
  float seek_range = 300.0f;            // metres

  static void describe(TypeBuilder<Missile>& t);

 protected:
  bool steer(float dt) override;
};

class RayShot : public Projectile {
 public:
  float range = 100.0f;  // metres
  Template impact;       // copied at the hit point, its +Z out of the surface
  // Copied at the origin along the ray, its local Z scale set to the ray's length: model it
  // one metre long along +Z.
  Template tracer;
  std::uint32_t hit_layers = kAllLayers;

  float last_length() const { return last_length_; }
  static void describe(TypeBuilder<RayShot>& t);

 protected:
  void on_launch() override;  // casts at once, then retires itself

 private:
  float last_length_ = 0.0f;
};

class Explosion : public Projectile {
 public:
  float radius = 5.0f;      // metres, to the nearest point of each collider
  bool falloff = true;      // damage and push shrink linearly to 0 at the radius
  float force = 0.0f;       // impulse on dynamic bodies at the centre, N s, away from the centre
  bool spare_owner = true;  // the owner's own objects take no damage

  // Objects damaged by the last launch.
  int objects_hit() const { return objects_hit_; }
  static void describe(TypeBuilder<Explosion>& t);

 protected:
  void on_launch() override;  // the blast; the copy itself stays until retired (Poolable.lifetime)

 private:
  int objects_hit_ = 0;
};

// A copy of `t` (through the pool when there is one), with every projectile on it launched.
Ref<SceneObject> spawn_launched(Engine& engine, const Template& t, glm::vec3 position, glm::quat rotation,
                                const LaunchInfo& info, SceneObject* parent = nullptr);

}  // namespace mm
