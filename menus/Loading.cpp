#include "menus/Loading.hpp"

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "state/scenes.hpp"

namespace mm {

namespace {
constexpr double kLoadDelay = 3.0;  // s of game time on the loading screen
}  // namespace

void Loading::start() { call_later(&Loading::GamePlay, kLoadDelay); }

void Loading::GamePlay() { engine().load_scene(scenes::kGamePlay); }

void Loading::describe(TypeBuilder<Loading>& t) { t.op("GamePlay", &Loading::GamePlay); }

}  // namespace mm
