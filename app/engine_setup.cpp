#include "app/engine_setup.hpp"

#include "app/scenario.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "state/game_types.hpp"

namespace mm {

void register_all_types() {
  register_core_types();
  register_game_types();
}

void install_systems(Engine& engine, const EngineSetup& setup) {
  (void)engine;
  (void)setup;
}

void add_all_commands(ScenarioRunner& runner) { (void)runner; }

}  // namespace mm
