#include "objectives/Dattach.hpp"

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"

namespace mm {

namespace {
constexpr double kDetachDelay = 3.0;  // s of game time after the start
}  // namespace

void Dattach::start() { call_later(&Dattach::DeAttachCar, kDetachDelay); }

void Dattach::DeAttachCar() {
  object().set_parent(nullptr, true);  // keeps the world position and rotation
  log().info("DeAttach");
}

void Dattach::describe(TypeBuilder<Dattach>& t) { t.op("DeAttachCar", &Dattach::DeAttachCar); }

}  // namespace mm
