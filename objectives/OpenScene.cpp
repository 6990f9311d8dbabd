/*
 * Loads scenes by name for two callers, a direct call and a trigger entry, which share one checked
 * path.
 */
#include "objectives/OpenScene.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene_source.hpp"
#include "engine/data/registry.hpp"

namespace mm {

void OpenScene::load(const std::string& scene, const char* how) {
  // A negative index marks an unlisted name; returning keeps it from reaching load_scene. The
  // `how` text tells the log which caller passed it.
  if (engine().content().build_index_of(scene) < 0) {
    log().errorf("{}: OpenScene {}: \"{}\" is no scene of the game (scenes/build.json); staying in \"{}\"",
                 object().path(), how, scene, this->scene().name());
    return;
  }
  engine().load_scene(scene);
}

void OpenScene::openScene(const std::string& scene) { load(scene, "openScene"); }

void OpenScene::on_trigger_enter(Collider&) {
  if (OnTrigger) load(Scene, "trigger entry (Scene)");
}

void OpenScene::describe(TypeBuilder<OpenScene>& t) {
  t.field("Scene", &OpenScene::Scene).field("OnTrigger", &OpenScene::OnTrigger).op("openScene", &OpenScene::openScene);
}

}  // namespace mm
