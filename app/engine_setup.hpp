#pragma once
// Puts the engine together: registers every engine and game type, installs the engine's
// systems, and gives the scenario runner every module's commands.
namespace mm {

class Engine;
class ScenarioRunner;

struct EngineSetup {
  bool headless = true;
};

void register_all_types();
void install_systems(Engine& engine, const EngineSetup& setup);
void add_all_commands(ScenarioRunner& runner);

}  // namespace mm
