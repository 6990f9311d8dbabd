#include "app/engine_setup.hpp"

#include "app/commands_ads.hpp"
#include "app/commands_audio.hpp"
#include "app/commands_input.hpp"
#include "app/commands_physics.hpp"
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
#include "engine/kits/vehicles/vehicles.hpp"
#include "engine/kits/waypoints/waypoints.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/ui_system.hpp"
#include "state/game_types.hpp"

namespace mm {

void register_all_types() {
  register_core_types();
  register_physics_types();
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
  register_game_types();
}

void install_systems(Engine& engine, const EngineSetup& setup) {
  (void)setup;
  engine.add_system(std::make_unique<InputSystem>());
  engine.add_system(std::make_unique<UISystem>());
  engine.add_system(std::make_unique<HouseAds>());
  engine.add_system(std::make_unique<PhysicsSystem>());
  engine.add_system(std::make_unique<AudioSystem>());
  engine.add_system(std::make_unique<RenderSystem>());
}

void add_all_commands(ScenarioRunner& runner) {
  add_physics_commands(runner);
  add_audio_commands(runner);
  add_input_commands(runner);
  add_ads_commands(runner);
}

}  // namespace mm
