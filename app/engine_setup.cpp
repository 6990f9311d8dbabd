/*
 * Holds the setup steps that the different kinds of run share. The program registers the types
 * once, before it creates an engine. Each engine then gets its systems, after the window platform
 * has installed its own if there is one. The commands go to each runner separately, be it a
 * scenario's or the live console's.
 */
#include "app/engine_setup.hpp"

#include <cstdlib>

#include "app/commands_ads.hpp"
#include "app/commands_app.hpp"
#include "app/commands_audio.hpp"
#include "app/commands_input.hpp"
#include "app/commands_physics.hpp"
#include "app/commands_screen.hpp"
#include "app/commands_state.hpp"
#include "app/commands_view.hpp"
#include "app/commands_weapons.hpp"
#include "app/game_types.hpp"
#include "app/scenario.hpp"
#include "engine/core/engine.hpp"
#include "engine/anim/anim.hpp"
#include "engine/audio/audio.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/data/registry.hpp"
#include "engine/input/input_system.hpp"
#include "engine/kits/ads/ad_service.hpp"
#include "engine/kits/ads/house_ads.hpp"
#include "engine/kits/character/character.hpp"
#include "engine/kits/helicopter/helicopter.hpp"
#include "engine/kits/minimap/minimap_follow.hpp"
#include "engine/kits/vehicles/vehicles.hpp"
#include "engine/kits/weapons/weapons.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/kits/waypoints/waypoints.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/ui_system.hpp"

namespace mm {

// The game's types come last, since they name engine classes as their bases.
void register_all_types() {
  register_core_types();
  register_physics_types();
  register_nav_types();
  register_anim_types();
  register_audio_types();
  register_render_types();
  register_input_types();
  register_ui_types();
  register_ads_types();
  register_character_types();
  register_waypoints_types();
  register_vehicles_types();
  register_helicopter_types();
  register_weapons_types();
  register_minimap_types();
  register_game_types();
}

namespace {
// Keeps a system that is already installed, so a second call adds no duplicate. T needs a default
// constructor.
template <class T>
void add_missing(Engine& engine) {
  if (!engine.system<T>()) engine.add_system(std::make_unique<T>());
}
}  // namespace

std::filesystem::path default_cache_folder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // Only an absolute path counts, as the XDG base directory rules ask. An empty value fails the
  // same test, because its first character is the terminator.
  if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "metromorph";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".cache" / "metromorph";
  return std::filesystem::temp_directory_path() / "metromorph-cache";
}

void install_systems(Engine& engine, const EngineSetup& setup) {
  // A window platform installed first brings its own input, render and audio systems.
  add_missing<InputSystem>(engine);
  add_missing<UISystem>(engine);
  add_missing<HouseAds>(engine);
  add_missing<PhysicsSystem>(engine);
  // Written out because this constructor takes an argument, the folder for built meshes, which
  // add_missing cannot pass.
  if (!engine.system<NavigationSystem>())
    engine.add_system(std::make_unique<NavigationSystem>(setup.cache_dir / "navmesh"));
  add_missing<AudioSystem>(engine);
  add_missing<RenderSystem>(engine);
  install_weapon_systems(engine);
}

// The store and time commands, declared in app/commands_builtin.hpp, are not part of this list.
void add_all_commands(ScenarioRunner& runner) {
  add_physics_commands(runner);
  add_audio_commands(runner);
  add_app_commands(runner);
  add_input_commands(runner);
  add_screen_commands(runner);
  add_ads_commands(runner);
  add_weapons_commands(runner);
  add_view_commands(runner);
  add_state_commands(runner);
}

}  // namespace mm
