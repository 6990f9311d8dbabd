#include "enemies/AILook.hpp"

#include <algorithm>

#include "enemies/HealthBar.hpp"
#include "enemies/NearestTarget.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "engine/data/registry.hpp"
#include "engine/kits/weapons/weapon_controller.hpp"
#include "engine/ui/widgets.hpp"

namespace mm {

namespace {
constexpr float kTurnRate = 3.0f;        // 1/s: lerp factor per second toward the target
constexpr float kDrainPerSecond = 2.0f;  // health units per second, of HealthBar.TotalHealth
constexpr double kKeepTarget = 3.0;      // s a target is kept before searching again
constexpr float kMinAim = 1e-6f;         // m: nearer than this the target gives no direction
}  // namespace

void AILook::start() { weapon = object().get_component<WeaponController>(); }

void AILook::update() {
  SceneObject* t = target.get();
  if (!t) {
    target.reset();
    nearest_target_search(*this);
    return;
  }
  SceneObject& self = object();
  const glm::vec3 to_target = t->position() - self.position();
  const float dt = time().deltaf();
  if (glm::length(to_target) > kMinAim) {
    glm::quat from = self.rotation();
    glm::quat to = look_rotation(to_target);
    if (glm::dot(from, to) < 0.0f) to = -to;  // the short way round
    self.set_rotation(glm::normalize(glm::lerp(from, to, std::min(kTurnRate * dt, 1.0f))));
    if (faces(glm::normalize(to_target), self.forward())) {
      if (WeaponController* w = weapon.get()) {
        w->LaunchWeapon(indexWeapon);
        drain(dt);
      }
    }
  }
  if (time().time > static_cast<double>(timeAIattack) + kKeepTarget) target.reset();
}

void AILook::drain(float dt) {
  if (dt <= 0.0f) return;  // a paused game loses no health
  const HealthBar* health = HealthBar::Instance.get();
  if (!health) return;
  Image* bar = bar_.get();
  if (!bar || !bar->object().active_in_hierarchy()) {
    SceneObject* o = scene().find("HealthBar");
    bar = o ? o->get_component<Image>() : nullptr;
    bar_ = bar;
    if (!bar) return;
  }
  bar->set_fill(bar->fill() + (-kDrainPerSecond / health->TotalHealth) * dt);
}

void AILook::describe(TypeBuilder<AILook>& t) {
  t.field("TargetTag", &AILook::TargetTag)
      .field("Distance", &AILook::Distance)
      .field("indexWeapon", &AILook::indexWeapon)
      .field("target", &AILook::target)
      .field("weapon", &AILook::weapon)
      .field("timeAIattack", &AILook::timeAIattack);
}

}  // namespace mm
