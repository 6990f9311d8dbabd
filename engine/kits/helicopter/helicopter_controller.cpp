#include "engine/kits/helicopter/helicopter_controller.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/input/input_system.hpp"
#include "engine/kits/helicopter/flight_physics.hpp"
#include "engine/physics/physics.hpp"

namespace mm {
namespace {

// Response of the flight assistance, 1/s. The height loop is slower than the climb-rate
// loop inside it, so holding a height never overshoots by much.
constexpr float kHeightGain = 1.5f;     // m/s of climb per metre below the held height
constexpr float kClimbResponse = 4.0f;  // how fast the climb rate follows its target
constexpr float kTiltResponse = 5.0f;   // rad/s: critically damped return to the wanted tilt
constexpr float kYawResponse = 5.0f;    // how fast the turn rate follows the stick
constexpr float kMaxThrust = 2.5f;      // times the weight
constexpr float kTeleport = 0.01f;      // m between object and body: code moved the object
constexpr float kSettled = 0.2f;        // m/s: the climb has stopped after the lift input ended

const glm::vec3 kUp(0.0f, 1.0f, 0.0f);

float axis_or_keys(const TouchControls& c, const char* positive, const char* negative, const char* axis) {
  float keys = (c.key_held(positive) ? 1.0f : 0.0f) - (c.key_held(negative) ? 1.0f : 0.0f);
  return std::clamp(keys + c.axis(axis), -1.0f, 1.0f);
}

void spin(SceneObject* rotor, float degrees, glm::vec3 axis) {
  if (rotor && degrees != 0.0f)
    rotor->set_local_rotation(glm::normalize(rotor->local_rotation() * glm::angleAxis(glm::radians(degrees), axis)));
}

}  // namespace

void HelicopterController::describe(TypeBuilder<HelicopterController>& t) {
  t.field("climb_speed", &HelicopterController::climb_speed)
      .field("max_tilt", &HelicopterController::max_tilt)
      .field("yaw_speed", &HelicopterController::yaw_speed)
      .field("horizontal_drag", &HelicopterController::horizontal_drag)
      .field("spool_up_time", &HelicopterController::spool_up_time)
      .field("main_rotor_speed", &HelicopterController::main_rotor_speed)
      .field("tail_rotor_speed", &HelicopterController::tail_rotor_speed)
      .field("main_rotor", &HelicopterController::main_rotor)
      .field("tail_rotor", &HelicopterController::tail_rotor)
      .field("engine_sound", &HelicopterController::engine_sound);
}

FlightInput HelicopterController::read_input() const {
  const TouchControls& c = touch_controls(engine());
  FlightInput in;
  in.lift = axis_or_keys(c, "Up", "Down", "Lift");
  in.pitch = c.axis("Vertical");
  in.roll = c.axis("Horizontal");
  in.yaw = axis_or_keys(c, "YawRight", "YawLeft", "Yaw");
  return in;
}

Collider* HelicopterController::body_collider() const {
  if (!object().get_component<Rigidbody>()) return nullptr;
  for (const auto& c : object().components())
    if (auto* col = dynamic_cast<Collider*>(c.get()); col && !col->isTrigger) return col;
  return nullptr;
}

void HelicopterController::on_enable() {
  power_ = 0.0f;
  holding_ = false;
  settling_ = false;
}

void HelicopterController::fixed_update() {
  PhysicsSystem* p = physics_of(engine());
  Collider* col = body_collider();
  if (!p || !col || !p->world().valid(col->body())) {
    if (!reported_no_body_)
      log().errorf("{}: HelicopterController: {}", object().path(),
                   p ? "needs a Rigidbody and a solid collider with a body on its own object"
                     : "no physics system is installed");
    reported_no_body_ = true;
    return;
  }
  const float dt = static_cast<float>(Time::kFixedStep);
  power_ = spool_up_time > 0.0f ? std::min(1.0f, power_ + dt / spool_up_time) : 1.0f;
  const FlightInput in = read_input();
  fly(p->world(), col->body(), *col, in);
  follow_sound(in);
}

void HelicopterController::fly(PhysicsWorld& w, BodyId body, const Collider& col, const FlightInput& in) {
  const glm::vec3 position = object().position();
  const glm::quat rotation = object().rotation();
  if (!holding_ || glm::distance(w.pose(body).position, position) > kTeleport) {
    hold_y_ = position.y;  // placed by code: hold the new height
    holding_ = true;
    settling_ = false;
  }
  const Rigidbody& rb = *object().get_component<Rigidbody>();
  const float mass = rb.mass;
  const float g = rb.useGravity ? std::max(0.0f, -w.gravity().y) : 0.0f;
  const glm::vec3 v = w.velocity(body);
  w.add_force(body, vertical_force(v, mass, g, in) - glm::vec3(v.x, 0.0f, v.z) * (mass * horizontal_drag));
  const glm::vec3 alpha = angular_acceleration(rotation, w.angular_velocity(body), in);
  add_torque(w, body, torque_for(alpha, inertia_of(col, mass), rotation), position);
}

// Thrust along the rotor's axis, sized so its vertical part gives the wanted climb rate.
glm::vec3 HelicopterController::vertical_force(glm::vec3 velocity, float mass, float g, const FlightInput& in) {
  const float y = object().position().y;
  float target_climb;
  if (std::abs(in.lift) > 0.01f) {
    target_climb = in.lift * climb_speed;
    settling_ = true;
  } else if (settling_) {
    target_climb = 0.0f;  // stop first, then hold the height where it stopped: no bounce
    settling_ = std::abs(velocity.y) > kSettled;
  } else {
    target_climb = std::clamp(kHeightGain * (hold_y_ - y), -climb_speed, climb_speed);
  }
  if (settling_) hold_y_ = y;
  const float vertical = mass * (g + kClimbResponse * (target_climb - velocity.y));
  const glm::vec3 up = object().rotation() * kUp;
  const float thrust = std::clamp(vertical / std::max(up.y, 0.5f), 0.0f, kMaxThrust * mass * std::max(g, 9.81f));
  return up * (thrust * power_);
}

// Tilt toward the stick (nose down to fly forward, bank to turn sideways), springing back to
// level; the turn rate follows the yaw input.
glm::vec3 HelicopterController::angular_acceleration(glm::quat rotation, glm::vec3 spin_rate,
                                                     const FlightInput& in) const {
  glm::vec3 f = rotation * glm::vec3(0, 0, 1);
  glm::vec3 ahead(f.x, 0.0f, f.z);
  ahead = glm::dot(ahead, ahead) > 1e-6f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
  const glm::vec3 side = glm::cross(kUp, ahead);
  const float tilt = glm::radians(std::clamp(max_tilt, 0.0f, 80.0f));
  const glm::vec3 wanted_up = glm::normalize(kUp + ahead * std::tan(in.pitch * tilt) + side * std::tan(in.roll * tilt));
  const glm::vec3 up = rotation * kUp;
  const float turn = glm::dot(spin_rate, kUp);
  const glm::vec3 wobble = spin_rate - kUp * turn;
  return glm::cross(up, wanted_up) * (kTiltResponse * kTiltResponse) - wobble * (2.0f * kTiltResponse) +
         kUp * (kYawResponse * (in.yaw * glm::radians(yaw_speed) - turn));
}

void HelicopterController::follow_sound(const FlightInput& in) {
  AudioSource* s = engine_sound.get();
  if (!s || !s->live() || s->clip.empty()) return;
  s->set_pitch(0.6f + 0.5f * power_ + 0.3f * std::abs(in.lift));
  if (!s->is_playing()) {
    s->loop = true;
    s->Play();
  }
}

void HelicopterController::update() {
  const float dt = time().deltaf();
  spin(main_rotor.get(), main_rotor_speed * power_ * dt, glm::vec3(0, 1, 0));
  spin(tail_rotor.get(), tail_rotor_speed * power_ * dt, glm::vec3(1, 0, 0));
}

}  // namespace mm
