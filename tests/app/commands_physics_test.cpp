/*
 * Checks that the touch command delivers a trigger entry to the target's behaviours, passing the
 * other object's collider. The test builds its own engine, content and runner: types are
 * registered before the scene is built, and a frame runs before the first touch.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/commands_physics.hpp"
#include "app/scenario.hpp"
#include "engine/physics/physics.hpp"
#include "engine/store/store.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

class Toucher : public Behaviour {
 public:
  int touches = 0;
  // Counts entries without looking at the collider, so the field tells how often the callback ran.
  void on_trigger_enter(Collider&) override { ++touches; }
  static void describe(TypeBuilder<Toucher>& t) { t.field("touches", &Toucher::touches); }
};

TEST(TouchCommand, ReportsATriggerEntryOfTheOtherCollider) {
  std::ostringstream out;
  Engine engine(EngineConfig{0, false});
  Content& content = install_content(engine, MM_TEST_FIXTURES "/content");
  register_test_types();
  register_physics_types();
  register_type<Toucher, Behaviour>("Toucher");
  engine.add_system(std::make_unique<PhysicsSystem>());
  auto store = Store::in_memory();
  ScenarioRunner runner(engine, *store, out);
  add_physics_commands(runner);
  std::string error;
  engine.start_scene(content.build_scene_from_json(engine, "T", nlohmann::json::parse(R"({"objects": [
    {"name": "Coin", "components": [{"type": "Toucher"}]},
    {"name": "Robot", "components": [{"type": "SphereCollider"}]},
    {"name": "Ghost"}]})"),
                                                   "t.json", &error));
  // Coin has no collider, so the single touch counted below comes from the command and not from an
  // overlap found by physics during this frame.
  runner.execute("frames 1");
  runner.execute("touch Coin Robot");
  runner.execute("expect field Coin Toucher.touches 1");
  EXPECT_EQ(runner.failed(), 0) << out.str();
  // Ghost has no collider to hand to the callback, so the command throws instead of counting a
  // failure.
  EXPECT_THROW(runner.execute("touch Coin Ghost"), ScenarioError);
}

}  // namespace
}  // namespace mm::test
