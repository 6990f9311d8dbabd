/*
 * Flies a projectile and turns its first contact into damage, an impact effect and retirement.
 * Contacts come from the sweep in fixed_update() or from the trigger and collision callbacks, and
 * all end in strike(). spent_ is shared by these paths so that one launch strikes at most once;
 * on_launch() clears it, which lets the same object be launched again.
 */
#include "engine/core/math.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"
#include "engine/kits/weapons/projectiles.hpp"

namespace mm {

void Bullet::on_launch() {
  spent_ = false;
  launched_at_ = time().time;
  last_position_ = object().position();
  heading_ = object().forward();
  if (Rigidbody* body = dynamic_body()) body->set_velocity(object().forward() * speed);
}

// A body without a collider, or a kinematic one, does not count: such a bullet is moved by
// fixed_update() instead.
Rigidbody* Bullet::dynamic_body() const {
  Rigidbody* body = object().get_component<Rigidbody>();
  return body && !body->isKinematic() && object().get_component<Collider>() ? body : nullptr;
}

glm::vec3 Bullet::travel_direction() const {
  if (Rigidbody* body = dynamic_body()) {
    glm::vec3 v = body->velocity();
    if (glm::length(v) > 1e-4f) return glm::normalize(v);
  }
  return object().forward();
}

void Bullet::fixed_update() {
  Projectile::fixed_update();
  if (spent_) return;
  // The small tolerance lets a time that rounds to just under the lifetime still expire on the
  // intended step.
  if (time().time - launched_at_ + 1e-9 >= lifetime) {
    spent_ = true;
    retire();
    return;
  }
  const float dt = static_cast<float>(Time::kFixedStep);
  // Steering comes before the sweep, so a bullet that moves itself already travels along its new
  // heading in this step.
  bool turned = steer(dt);
  SceneObject& self = object();
  Rigidbody* body = dynamic_body();
  // A dynamic bullet has just been moved by the world: sweep the step it made. Any other moves
  // itself now, along the sweep.
  glm::vec3 from = body ? last_position_ : self.position();
  // The whole segment is tested, so a thin object between two positions is not skipped: speed 50
  // with a 0.02 s step covers 1 m.
  glm::vec3 to = body ? self.position() : from + self.forward() * speed * dt;
  if (auto hit = first_hit(from, to, hit_layers)) {
    strike(*hit->object, hit->point, hit->normal, glm::normalize(to - from));
    return;
  }
  // Turning the object does not redirect its body, so the velocity is set again along the new
  // forward.
  if (body && turned) body->set_velocity(self.forward() * speed);
  if (!body) self.set_position(to);
  last_position_ = self.position();
  // Read before the world step: a collision report afterwards finds the velocity it changed.
  heading_ = travel_direction();
}

void Bullet::on_trigger_enter(Collider& other) {
  if (!launched() || spent_ || other.isTrigger || spares(other.object())) return;
  // A trigger report carries no contact point or normal; the bullet's position and reversed
  // heading stand in.
  strike(other.object(), object().position(), -heading_, heading_);
}

void Bullet::on_collision_enter(const Collision& collision) {
  if (!launched() || spent_ || !collision.other || spares(*collision.other)) return;
  strike(*collision.other, collision.point, collision.normal, heading_);
}

void Bullet::strike(SceneObject& hit, glm::vec3 point, glm::vec3 normal, glm::vec3 direction) {
  // Set before damage is sent, so a callback raised by the receivers cannot strike again.
  spent_ = true;
  // look_rotation() below needs a direction with some length.
  if (glm::length(normal) < 1e-4f) normal = -direction;
  apply_damage(hit, pack(point, direction));
  spawn_effect(impact, point, look_rotation(normal));
  retire();
}

void Bullet::describe(TypeBuilder<Bullet>& t) {
  t.field("speed", &Bullet::speed)
      .field("lifetime", &Bullet::lifetime)
      .field("impact", &Bullet::impact)
      .field("hit_layers", &Bullet::hit_layers);
}

}  // namespace mm
