/*
 * Turns the player's trigger and collision contacts into level progress, and carries a respawn
 * pose from one start to the next. A trigger entry starts a sequence that tests the entered
 * object's tag and may wait between tests, while collisions are handled at once. Both may raise
 * isChkPoint, which start() reads to choose between saving a pose and restoring the saved one. The
 * finish line also schedules FinishDone and FinishCamActive, which run apart from the sequence.
 */
#include "objectives/PlayerScript.hpp"

#include <cstddef>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/renderer.hpp"
#include "engine/store/store.hpp"
#include "state/keys.hpp"

namespace mm {

namespace {
constexpr double kCoinPause = 0.3;      // s after a coin before the other tag tests
constexpr double kFinishDone = 0.7;     // s from the finish line to the body stopping
constexpr double kFinishCam = 1.2;      // s from the finish line to the finish camera
constexpr double kFinishClears = 7.0;   // s from the finish line to lowering the restore flag
constexpr float kHurdlePush = 500.0f;   // N along the player's forward, over one physics step
constexpr std::size_t kBoyFigure = 0;   // child of FinishPlayer
constexpr std::size_t kGirlFigure = 1;  // child of FinishPlayer

void play(const Ref<AudioSource>& sound) {
  if (AudioSource* s = sound.get()) s->Play();
}

void set_active(const Ref<SceneObject>& object, bool active) {
  if (SceneObject* o = object.get()) o->set_active(active);
}

// Switches off every component of type T on `o` and, with `children`, below it.
template <class T>
void disable_all(SceneObject& o, bool children) {
  // The cast also matches classes derived from T, so asking for Renderer or Collider reaches their
  // concrete kinds.
  for (const auto& c : o.components())
    if (auto* t = dynamic_cast<T*>(c.get())) t->set_enabled(false);
  if (!children) return;
  // A null child marks the end of the list, and the recursion covers the whole subtree.
  for (std::size_t i = 0; SceneObject* child = o.child(i); ++i) disable_all<T>(*child, true);
}
}  // namespace

void PlayerScript::start() {
  Instance = this;
  // With the flag down, the marker's pose is saved for later starts; with it up, Pos and Rot must
  // already hold a pose from an earlier start, as they are applied unchanged.
  if (!isChkPoint) {
    tempPos = myPlayerPos;
    if (SceneObject* marker = myPlayerPos.get()) {
      Pos = marker->position();
      Rot = marker->rotation();
    } else {
      log().warningf("{}: PlayerScript: myPlayerPos is empty; the respawn pose is the player's own", object().path());
      Pos = object().position();
      Rot = object().rotation();
    }
  } else {
    object().set_position(Pos);
    object().set_rotation(Rot);
  }
  // Runs on both paths, so a start at the saved pose also resets this stored value.
  engine().store().set_int(keys::kDimond, 0);
}

// Each entry gets its own sequence, so a second coin touched within the first one's 0.3 s pause is
// still handled at once. The object is passed as a Ref because it may be destroyed during a wait.
void PlayerScript::on_trigger_enter(Collider& other) { start_sequence(TriggerSequence(&other.object())); }

Sequence PlayerScript::TriggerSequence(Ref<SceneObject> other) {
  if (other->tag() == "Coin") {
    play(coinSound);
    if (!DollarEffect.empty()) engine().instantiate(DollarEffect, object().position(), object().rotation());
    other->set_active(false);
    co_await wait(kCoinPause);
    // A coin that also pays (AddCoins) has removed itself by now: nothing is left to test.
    if (!other.get()) co_return;
  }
  if (other->tag() == "FinishLine") {
    set_active(TouchControls, false);
    set_active(Fireworks, true);
    if (Rigidbody* body = boy_player_body("the finish line's freeze")) body->set_freeze_rotation(true);
    call_later(&PlayerScript::FinishDone, kFinishDone);
    call_later(&PlayerScript::FinishCamActive, kFinishCam);
    co_await wait(kFinishClears);
    // Lowered late, so a ground, hurdle or hit contact that raised the flag earlier in the finish
    // is cancelled too, and the next start takes a fresh pose.
    isChkPoint = false;
    if (!other.get()) co_return;
  }
  if (other->tag() == "Ground") {
    // The next start will restore the saved pose, unless RetryForCheckpoint lowers the flag first
    // because no checkpoint was passed.
    isChkPoint = true;
    // A kinematic body no longer answers to forces or gravity, so the fall ends here.
    if (Rigidbody* body = boy_player_body("the ground's stop")) body->set_kinematic(true);
    set_active(TouchControls, false);
  }
  if (other->tag() == "Checkpoint") {
    TempLoc = other;
    // Gone from sight and no longer a trigger; its parts' renderers too, so a ring built of
    // pieces disappears whole.
    disable_all<Renderer>(*other, true);
    disable_all<Collider>(*other, false);
    play(chkpointSound);
    // Lets RetryForCheckpoint keep a raised isChkPoint.
    isStart = true;
  }
}

void PlayerScript::on_collision_enter(const Collision& collision) {
  SceneObject* other = collision.other;
  if (!other) return;
  if (other->tag() == "Hurdle") {
    isChkPoint = true;
    // Pushes the body on this script's own object, unlike the finish and ground steps, which look
    // up "BoyPlayer" by name.
    if (auto* body = object().get_component<Rigidbody>()) body->AddForce(object().forward() * kHurdlePush);
    else log().warningf("{}: PlayerScript: no Rigidbody to push over the hurdle", object().path());
    log().info("Force Lg Gai");
  }
  if (other->tag() == "Hit") {
    isChkPoint = true;
    set_active(TouchControls, false);
  }
}

// Does nothing without a star. With one left, the count goes to 0 and the current scene is loaded
// again by its build index; the count is stored before the load is asked for.
void PlayerScript::RetryForCheckpoint() {
  Store& store = engine().store();
  if (store.get_int(keys::kStar) <= 0) return;
  // Without a passed checkpoint the flag is lowered, so the reloaded scene starts from its marker
  // and not from the saved pose.
  if (!isStart) isChkPoint = false;
  store.set_int(keys::kStar, store.get_int(keys::kStar) - 1);
  engine().load_scene(scene().build_index());
}

// Looks the body up when the delay ends, so a body gone by then gives a warning and no call on a
// dead pointer.
void PlayerScript::FinishDone() {
  if (Rigidbody* body = boy_player_body("FinishDone")) body->set_kinematic(true);
}

// Hides the two bicycle parts, then shows one child of FinishPlayer. Each lookup may fail by
// itself: a missing part is logged and the remaining steps still run.
void PlayerScript::show_finish_figure(const char* line, std::size_t child) {
  log().info(line);
  for (const char* hidden : {"bicycle_body", "wheels"}) {
    if (SceneObject* o = scene().find(hidden)) o->set_active(false);
    else log().warningf("FinishCamActive: no active object named \"{}\" to hide", hidden);
  }
  SceneObject* holder = FinishPlayer.get();
  SceneObject* figure = holder ? holder->child(child) : nullptr;
  if (figure) figure->set_active(true);
  else log().warningf("{}: PlayerScript: FinishPlayer has no child {} to show", object().path(), child);
}

// Boy is tested first and wins if both are active. With neither active no figure is shown, but the
// cameras still change over.
void PlayerScript::FinishCamActive() {
  if (Boy && Boy->active_in_hierarchy()) show_finish_figure("Player1 Finish", kBoyFigure);
  else if (Girl && Girl->active_in_hierarchy()) show_finish_figure("Player2 Finish", kGirlFigure);
  set_active(SwitchCam, false);
  set_active(FinishCam, true);
}

// Searches afresh on each call and keeps no pointer, so callers must test the result for null
// before using it.
Rigidbody* PlayerScript::boy_player_body(const char* step) {
  SceneObject* boy = scene().find("BoyPlayer");
  Rigidbody* body = boy ? boy->get_component<Rigidbody>() : nullptr;
  if (!body)
    log().warningf("PlayerScript: {}: no active object named \"BoyPlayer\" with a Rigidbody; nothing is stopped", step);
  return body;
}

void PlayerScript::describe(TypeBuilder<PlayerScript>& t) {
  using P = PlayerScript;
  t.field("myPlayerPos", &P::myPlayerPos)
      .field("coinSound", &P::coinSound)
      .field("chkpointSound", &P::chkpointSound)
      .field("Fireworks", &P::Fireworks)
      .field("DollarEffect", &P::DollarEffect)
      .field("FinishCam", &P::FinishCam)
      .field("SwitchCam", &P::SwitchCam)
      .field("TouchControls", &P::TouchControls)
      .field("FinishPlayer", &P::FinishPlayer)
      .field("TempLoc", &P::TempLoc)
      .field("Boy", &P::Boy)
      .field("Girl", &P::Girl)
      .op("RetryForCheckpoint", &P::RetryForCheckpoint)
      .op("FinishDone", &P::FinishDone)
      .op("FinishCamActive", &P::FinishCamActive)
      .static_field("tempPos", &P::tempPos)
      .static_field("Instance", &P::Instance);
}

}  // namespace mm
