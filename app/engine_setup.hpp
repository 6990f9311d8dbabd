#pragma once
// Puts the engine together: registers every engine and game type, installs the engine's
// systems, and gives the scenario runner every module's commands.
#include <filesystem>

namespace mm {

// $XDG_CACHE_HOME/metromorph, else $HOME/.cache/metromorph, else a folder in the temp folder.
std::filesystem::path default_cache_folder();

class Engine;
class ScenarioRunner;

struct EngineSetup {
  bool headless = true;
  std::filesystem::path cache_dir = default_cache_folder();  // built navigation meshes
};

void register_all_types();
void install_systems(Engine& engine, const EngineSetup& setup);
void add_all_commands(ScenarioRunner& runner);

}  // namespace mm
