/*
 * Fills a loading bar from physics steps, so its speed does not depend on the frame rate. A
 * missing image is reported once at start, and the steps after that do nothing.
 */
#include "menus/Loading2.hpp"

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/widgets.hpp"

namespace mm {

namespace {
constexpr float kFillRate = 0.27f;  // bar fraction per second of game time
}  // namespace

void Loading2::start() {
  engine().set_time_scale(1);
  if (!load) log().warningf("{}: Loading2.load: no progress bar image; nothing fills", object().path());
}

void Loading2::fixed_update() {
  if (!load) return;
  load->set_fill(load->fill() + static_cast<float>(Time::kFixedStep) * kFillRate);
}

void Loading2::describe(TypeBuilder<Loading2>& t) { t.field("load", &Loading2::load); }

}  // namespace mm
