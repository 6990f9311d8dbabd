/*
 * Watches the fill of the player's health bar and, once it is empty, runs the defeat as a chain of
 * sequences and delayed calls. LevelFail clears the enemies, waits, then starts FailedPlayer and
 * books LevelFailed. FailedPlayer finds the active form through VehicleTransformControl, swaps it
 * for its wreck and books the DestroyVehicle call that removes that wreck. The steps share no
 * state but the singletons, which each step looks up again and checks for null, since game time
 * passes between them.
 */
#include "enemies/HealthBar.hpp"

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/kits/character/third_person_user_control.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/widgets.hpp"
#include "level/GamePlayHandlerCity.hpp"
#include "transform/VehicleTransformControl.hpp"

namespace mm {

namespace {
constexpr double kUntilWrecked = 2.0;          // s from the empty bar to the form's explosion
constexpr double kUntilFailPanel = 5.0;        // s from the form's explosion to the fail panel
constexpr double kRoadWreckBurns = 2.0;        // s the robot's, car's and bus's wreck stands
constexpr double kHelicopterWreckBurns = 3.0;  // s the helicopter's wreck stands
// Positions in VehicleTransformControl.DestroyVehicles. They must agree with the indices that
// DestroyVehicle1 to DestroyVehicle4 pass to destroy_wreck, or one wreck is shown and another one
// removed.
constexpr std::size_t kRobotWreck = 0, kCarWreck = 1, kBusWreck = 2, kHelicopterWreck = 3;
}  // namespace

void HealthBar::start() {
  Instance = this;
  HBar = object().get_component<Image>();
  if (!HBar) log().errorf("{}: HealthBar: the object has no Image: there is no bar to watch", object().path());
}

void HealthBar::update() {
  // The flag is never cleared here, so refilling the bar after it has been empty does not stop the
  // defeat or start a second one.
  if (failing_) return;
  const Image* bar = HBar.get();
  if (!bar || bar->fill() > 0.0f) return;
  failing_ = true;
  VehicleTransformControl* c = VehicleTransformControl::Instance.get();
  SceneObject* player = c ? c->ThirdPesonPlayer.get() : nullptr;
  if (ThirdPersonUserControl* input = player ? player->get_component<ThirdPersonUserControl>() : nullptr)
    input->set_enabled(false);
  else log().warning("HealthBar: no ThirdPesonPlayer with a user-input component: the controls stay as they are");
  start_sequence(LevelFail());
}

Sequence HealthBar::LevelFail() {
  DestroyEnemy();
  co_await wait(kUntilWrecked);
  start_sequence(FailedPlayer());
  // Counted from the start of FailedPlayer and not from its end, so the panel is due at 2 + 5 = 7
  // s even when that sequence returns early.
  call_later(&HealthBar::LevelFailed, kUntilFailPanel);
}

namespace {
// A camera that rides inside a form (the helicopter's) would go with it and leave the screen
// without a view: it stays where it is, still, watching the wreck.
void keep_view(SceneObject& form) {
  Camera* camera = form.get_component_in_children<Camera>();
  if (!camera) return;
  SceneObject& holder = camera->object();
  // The camera has to leave the form before the caller destroys it, because children go with their
  // parent.
  holder.set_parent(nullptr, true);
  for (const auto& c : holder.components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->set_enabled(false);  // its follow step has nothing to follow
}
}  // namespace

void HealthBar::spawn(const Template& effect, const SceneObject& at, const char* field) {
  if (effect.empty()) {
    log().warningf("{}: HealthBar.{} is empty: no explosion", object().path(), field);
    return;
  }
  engine().instantiate(effect, at.position(), at.rotation());
}

// Wrecks one form at most: the robot is tried first, then the vehicles in table order. In both
// branches the effect and the wreck take their place from the form, so they come before its
// destruction.
Sequence HealthBar::FailedPlayer() {
  VehicleTransformControl* c = VehicleTransformControl::Instance.get();
  if (!c) {
    log().warning("FailedPlayer: no VehicleTransformControl: no form is wrecked");
    co_return;
  }
  GamePlayHandlerCity* flow = GamePlayHandlerCity::Instance.get();
  auto play_fail_sound = [&] {
    if (AudioSource* s = flow ? flow->FailSound.get() : nullptr) s->Play();
  };
  auto set_active = [](const Ref<SceneObject>& o, bool on) {
    if (SceneObject* p = o.get()) p->set_active(on);
  };
  // Shows the wreck where the form stands (keeping the wreck's own rotation).
  auto place_wreck = [&](std::size_t index, const SceneObject& form) {
    SceneObject* wreck = index < c->DestroyVehicles.size() ? c->DestroyVehicles[index].get() : nullptr;
    if (!wreck) {
      log().warningf("FailedPlayer: VehicleTransformControl.DestroyVehicles has no wreck {}", index);
      return;
    }
    wreck->set_active(true);
    wreck->set_position(form.position());
  };

  // What differs between the vehicles, so that one loop serves them all. The reference members
  // point into this behaviour and the VehicleTransformControl, and they are used only before the
  // sequence suspends at its end.
  struct Vehicle {
    SceneObject* form;
    const Template& effect;
    const char* effect_field;
    const Ref<SceneObject>& controls;
    std::size_t wreck;
    void (HealthBar::*destroy)();
    double burns;
  };
  // Car and bus share the effect, the controls object and the burning time; only the form, the
  // wreck and the method that removes it differ.
  const Vehicle vehicles[] = {
      {c->Car.get(), CarBusDeathEffect, "CarBusDeathEffect", c->VehicleControl, kCarWreck, &HealthBar::DestroyVehicle2,
       kRoadWreckBurns},
      {c->Bus.get(), CarBusDeathEffect, "CarBusDeathEffect", c->VehicleControl, kBusWreck, &HealthBar::DestroyVehicle3,
       kRoadWreckBurns},
      {c->Hellicopter.get(), HelliDeathEffect, "HelliDeathEffect", c->HelliCopControl, kHelicopterWreck,
       &HealthBar::DestroyVehicle4, kHelicopterWreckBurns},
  };

  if (SceneObject* robot = c->Robot.get(); robot && robot->active_in_hierarchy()) {
    SceneObject* player = c->ThirdPesonPlayer.get();
    if (Animator* a = player ? player->get_component<Animator>() : nullptr) a->play("Death");
    spawn(RobotDeathEffect, *robot, "RobotDeathEffect");
    play_fail_sound();
    set_active(c->ThirdpersonControl, false);
    place_wreck(kRobotWreck, *robot);
    set_active(c->MiniMap, false);
    scene().destroy(*robot);
    call_later(&HealthBar::DestroyVehicle1, kRoadWreckBurns);
  } else {
    for (const Vehicle& v : vehicles) {
      if (!v.form || !v.form->active_in_hierarchy()) continue;
      play_fail_sound();
      // LevelFail cleared the enemies 2 s earlier; this second pass takes those that have appeared
      // since.
      DestroyEnemy();
      spawn(v.effect, *v.form, v.effect_field);
      set_active(v.controls, false);
      place_wreck(v.wreck, *v.form);
      set_active(c->MiniMap, false);
      keep_view(*v.form);
      scene().destroy(*v.form);
      call_later(v.destroy, v.burns);
      // One form is enough: without this, a second active vehicle would be wrecked too and the
      // sound played again.
      break;
    }
  }
  co_await next_frame();
}

// Runs 2 or 3 s after the wreck was placed, so the wreck is looked up afresh by index. The log
// adds 1 to match the method names: index 3 reports as DestroyVehicle4. An empty effect costs only
// the explosion; the wreck still goes.
void HealthBar::destroy_wreck(std::size_t index) {
  VehicleTransformControl* c = VehicleTransformControl::Instance.get();
  SceneObject* wreck = c && index < c->DestroyVehicles.size() ? c->DestroyVehicles[index].get() : nullptr;
  if (!wreck) {
    log().warningf("DestroyVehicle{}: no wreck {} in VehicleTransformControl.DestroyVehicles", index + 1, index);
    return;
  }
  if (c->FinalDeathEffect.empty())
    log().warningf("DestroyVehicle{}: VehicleTransformControl.FinalDeathEffect is empty: no explosion", index + 1);
  else engine().instantiate(c->FinalDeathEffect, wreck->position(), wreck->rotation());
  scene().destroy(*wreck);
}

void HealthBar::LevelFailed() {
  if (GamePlayHandlerCity* flow = GamePlayHandlerCity::Instance.get()) flow->LevelFail();
  else log().warning("LevelFailed: no GamePlayHandlerCity: no fail panel");
}

// Destroys the enemies directly instead of through DamageManager::Dead, so clearing them adds
// nothing to the kill score and spawns no death effects.
void HealthBar::DestroyEnemy() {
  for (SceneObject* enemy : scene().find_all_with_tag("Enemy")) scene().destroy(*enemy);
}

void HealthBar::describe(TypeBuilder<HealthBar>& t) {
  using H = HealthBar;
  t.field("HBar", &H::HBar)
      .field("TotalHealth", &H::TotalHealth)
      .field("RobotDeathEffect", &H::RobotDeathEffect)
      .field("CarBusDeathEffect", &H::CarBusDeathEffect)
      .field("HelliDeathEffect", &H::HelliDeathEffect)
      .op("DestroyVehicle1", &H::DestroyVehicle1)
      .op("DestroyVehicle2", &H::DestroyVehicle2)
      .op("DestroyVehicle3", &H::DestroyVehicle3)
      .op("DestroyVehicle4", &H::DestroyVehicle4)
      .op("LevelFailed", &H::LevelFailed)
      .op("DestroyEnemy", &H::DestroyEnemy)
      .static_field("health", &H::health)
      .static_field("Instance", &H::Instance);
}

}  // namespace mm
