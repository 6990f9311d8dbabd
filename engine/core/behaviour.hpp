#pragma once
// Behaviours: the game's classes attached to scene objects. The engine calls, in the frame
// order written in engine.hpp:
//   created()        fields filled from the scene file or template
//   awake()          the first time the object is active in the hierarchy
//   on_enable()      on becoming live (enabled and active); on_disable() on leaving it
//   start()          once, before the first per-frame step, when live
//   fixed_update()   every physics step (0.02 s of game time)
//   update()         every frame, also while the time scale is 0
//   late_update()    every frame after delayed calls and sequences (cameras)
//   on_trigger_enter(), on_collision_enter()  after the physics step that found them
#include <cstddef>
#include <source_location>
#include <string_view>
#include <type_traits>

#include "engine/core/component.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/types.hpp"

namespace mm {

class Collider;
struct Collision;
struct Time;
class Log;
class Random;

class Behaviour : public Component {
 public:
  // A class that does not override a per-frame step runs these empty ones once; the scene
  // then passes it by in that step (no call for every behaviour, every frame, for nothing).
  // So an override never calls them.
  virtual void start() {}
  virtual void update() { unused_steps_ |= kUpdateStep; }
  virtual void fixed_update() { unused_steps_ |= kFixedStep; }
  virtual void late_update() { unused_steps_ |= kLateStep; }
  virtual void on_trigger_enter(Collider& other) {}
  virtual void on_collision_enter(const Collision& collision) {}

  bool started() const { return started_; }

  // Runs this behaviour's registered operation after `seconds` of game time. It survives
  // disabling the behaviour and deactivating its object; it is dropped when the object is
  // destroyed or the scene unloads.
  //   call_later(&VehicleTransformControl::DisableVehicles, 3.0);
  // The member function is looked up in the registry at the call, so it runs as the named
  // operation runs (same name in the log). One that is not a registered operation of this
  // behaviour's type is an error in the log, and stops debug builds.
  template <class C>
  requires std::is_base_of_v<Behaviour, C>
  void call_later(void (C::*op)(), double seconds,
                  const std::source_location& where = std::source_location::current()) {
    const OpInfo* info = find_op_for(type(), op);
    if (!info) {
      detail::report_unregistered_op(*this, "call_later", where);
      return;
    }
    call_later_op(*info, seconds);
  }
  // The same by operation name, for names that come from data. An unknown name is an error in
  // the log.
  void call_later(std::string_view op, double seconds);
  void start_sequence(Sequence sequence);

  // Shorthands for the services behaviours use most.
  const Time& time() const { return *time_; }  // inline: read many times a frame per behaviour
  Log& log() const;
  Random& random() const;

 private:
  friend class Scene;
  // Bits by the scene's step list numbers: update 0, fixed_update 1, late_update 2.
  static constexpr unsigned char kUpdateStep = 1, kFixedStep = 2, kLateStep = 4;
  static constexpr std::size_t kNoSlot = ~std::size_t{0};
  void call_later_op(const OpInfo& op, double seconds);
  const Time* time_ = nullptr;      // the engine's clock, set when the behaviour joins a scene
  unsigned char unused_steps_ = 0;  // steps this class leaves to the empty defaults
  bool started_ = false;
  bool start_queued_ = false;
  std::size_t step_slots_[3] = {kNoSlot, kNoSlot, kNoSlot};  // indexes in the scene's step lists
};

}  // namespace mm
