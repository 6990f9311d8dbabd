#include "app/engine_setup.hpp"

#include "app/commands_physics.hpp"
#include "app/scenario.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/physics.hpp"
#include "state/game_types.hpp"

namespace mm {

void register_all_types() {
  register_core_types();
  register_physics_types();
  register_game_types();
}

void install_systems(Engine& engine, const EngineSetup& setup) {
  (void)setup;
  engine.add_system(std::make_unique<PhysicsSystem>());
}

void add_all_commands(ScenarioRunner& runner) {
  add_physics_commands(runner);
}

}  // namespace mm
