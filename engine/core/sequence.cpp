/*
 * Suspending a sequence records in its promise when it may wake, with a fresh serial to order
 * ties.
 */
#include "engine/core/sequence.hpp"

#include "engine/core/engine.hpp"

namespace mm {

void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
  auto& p = h.promise();
  // Clears the frame an earlier next_frame() left behind.
  p.wake_frame = 0;
  p.wake_time = p.engine->time().time + (seconds > 0.0 ? seconds : 0.0);
  p.serial = p.engine->next_serial();
}

void WaitFrame::await_suspend(Sequence::Handle h) const noexcept {
  auto& p = h.promise();
  p.wake_frame = p.engine->time().frame + 1;
  p.serial = p.engine->next_serial();
}

}  // namespace mm
