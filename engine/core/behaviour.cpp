/*
 * Passes delayed calls and sequences to the scene, after checking a call made by name against the
 * operations registered for the behaviour's type.
 */
#include "engine/core/behaviour.hpp"

#include "engine/core/engine.hpp"

namespace mm {

void Behaviour::call_later(std::string_view name, double seconds) {
  const OpInfo* op = type() ? type()->find_op(name) : nullptr;
  if (!op) {
    log().errorf("{}: {}.call_later: no operation named '{}'", object().path(), type_name(), name);
    return;
  }
  // A delayed call has no argument to pass on, so such an operation is refused now, not when it
  // falls due.
  if (op->arg != OpArgKind::None) {
    log().errorf("{}: {}.call_later: '{}' takes an argument", object().path(), type_name(), name);
    return;
  }
  call_later_op(*op, seconds);
}

void Behaviour::call_later_op(const OpInfo& op, double seconds) { scene().call_later(*this, op, seconds); }

void Behaviour::start_sequence(Sequence sequence) { scene().start_sequence(*this, std::move(sequence)); }

Log& Behaviour::log() const { return engine().log(); }
Random& Behaviour::random() const { return engine().random(); }

}  // namespace mm
