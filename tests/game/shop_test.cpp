// The item viewer under a finger, and the shop-scene switch of the behaviours of a model.
#include "app/engine_setup.hpp"
#include "engine/core/math.hpp"
#include "engine/input/input_system.hpp"
#include "shop/DisableScriptsInItemScene.hpp"
#include "shop/ViewItem.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

class Shop : public EngineTest {
 protected:
  Shop() {
    register_all_types();
    engine.add_system(std::make_unique<InputSystem>());
  }
  ScriptInput& input() { return engine.system<InputSystem>()->script(); }
  float turned_z(const char* path) { return euler_degrees(engine.scene()->find_path(path)->local_rotation()).z; }
};

TEST_F(Shop, ADragTurnsTheItemAboutItsLocalZByTheDragTimesTheSensitivity) {
  load(R"({"objects": [{"name": "Model", "components": [{"type": "ViewItem", "sensitivity": 0.5}]}]})");
  frames(1);  // start
  input().pointer_down({100, 100});
  frames(1);  // the press: the reference is taken and nothing has moved yet
  float before = turned_z("Model");
  input().pointer_move({110, 105});  // 10 right, 5 up
  frames(1);
  EXPECT_NEAR(turned_z("Model") - before, -7.5f, 1e-3f);
  frames(1);  // held still: no turn
  EXPECT_NEAR(turned_z("Model") - before, -7.5f, 1e-3f);
}

TEST_F(Shop, UntouchedTheItemTurnsByTheSensitivityEveryFrameEitherWay) {
  load(R"({"objects": [
    {"name": "A", "components": [{"type": "ViewItem", "sensitivity": 2}]},
    {"name": "B", "components": [{"type": "ViewItem", "sensitivity": 2, "counterclockwise": true}]}]})");
  frames(1);
  frames(5, 0.1);  // not scaled by the frame time
  EXPECT_NEAR(turned_z("A"), 12.0f, 1e-3f);
  EXPECT_NEAR(turned_z("B"), -12.0f, 1e-3f);
}

TEST_F(Shop, TheModelsBehavioursAreSwitchedOffOnlyInTheShopScene) {
  const char* file = R"({"objects": [{"name": "Car", "components": [
    {"type": "ViewItem"}, {"type": "DisableScriptsInItemScene", "itemSelectionScene": "Test", "scripts": ["Car"]}]}]})";
  load(file);  // this scene is named "Test"
  frames(1);
  EXPECT_FALSE(get<ViewItem>("Car").enabled());
  std::string error;
  auto other = content.build_scene_from_json(engine, "GamePlay", nlohmann::json::parse(file), "t.json", &error);
  engine.start_scene(std::move(other));
  frames(1);
  EXPECT_TRUE(get<ViewItem>("Car").enabled());
}

}  // namespace
}  // namespace mm::test
