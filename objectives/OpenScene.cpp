#include "objectives/OpenScene.hpp"

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"

namespace mm {

void OpenScene::openScene(const std::string& scene) { engine().load_scene(scene); }

void OpenScene::on_trigger_enter(Collider&) {
  if (OnTrigger) engine().load_scene(Scene);
}

void OpenScene::describe(TypeBuilder<OpenScene>& t) {
  t.field("Scene", &OpenScene::Scene).field("OnTrigger", &OpenScene::OnTrigger).op("openScene", &OpenScene::openScene);
}

}  // namespace mm
