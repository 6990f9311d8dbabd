#include "objectives/Checkpoint.hpp"

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"

namespace mm {

// Unlike the kit's own checkpoint, the entering collider is not examined.
void Checkpoint::on_trigger_enter(Collider&) {
  log().info("Activate");
  Activate();
}

void Checkpoint::describe(TypeBuilder<Checkpoint>&) {}

}  // namespace mm
