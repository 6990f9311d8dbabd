/*
 * Checks loading inside an engine that is already running: a template copied into the live scene,
 * a scene file that fails while another scene runs, and the way from an engine back to its
 * content. After load_scene the tests run one frame before they look at the result, while
 * load_scene_now answers directly.
 */
#include "test_support.hpp"

#include "engine/core/math.hpp"

namespace mm::test {
namespace {

using glm::vec3;

class Loading : public EngineTest {};

TEST_F(Loading, ATemplateFileCopyIsPlacedWiredToItselfAndStartsBeforeItsFirstUpdate) {
  load(R"({"objects": [{"name": "Host", "components": [{"type": "Probe", "label": "host", "effect": "Spark"}]}]})");
  // Drops what loading the host has written, so the list below begins with the copy.
  journal().clear();
  glm::quat rot = quat_from_euler_degrees({0, 90, 0});
  Ref<SceneObject> copy = engine.instantiate(get("Host").effect, {5, 0, 0}, rot);
  ASSERT_TRUE(copy);
  EXPECT_NEAR(glm::distance(copy->position(), vec3(5, 0, 0)), 0.0f, 1e-5f);
  // Glow sits 1 above its root, and a turn about the Y axis leaves that offset as it is: (5, 0, 0)
  // plus (0, 1, 0).
  EXPECT_NEAR(glm::distance(copy->find_child("Glow")->position(), vec3(5, 1, 0)), 0.0f, 1e-5f);
  // Its reference inside the template points into the copy, not the template file.
  EXPECT_EQ(copy->get_component<Probe>()->other.get(), copy->find_child("Glow"));
  frames(1, 0.001);
  // The host has not started yet, since no frame has run. Both starts come before either update,
  // and both updates before either late call.
  EXPECT_EQ(journal(),
            (std::vector<std::string>{"spark:created", "spark:awake", "spark:enable", "host:start", "spark:start",
                                      "host:update", "spark:update", "host:late", "spark:late"}));
}

TEST_F(Loading, ABrokenSceneFileLeavesTheRunningSceneAsItWas) {
  ASSERT_TRUE(engine.load_scene_now("First"));
  Ref<SceneObject> holder(engine.scene()->find_path("Holder"));
  engine.load_scene("Broken");
  frames(1);
  EXPECT_EQ(engine.scene()->name(), "First");
  // The reference turns false once its object is gone, so it shows here that the old objects
  // survived the failed load, and below that the good load removed them.
  EXPECT_TRUE(holder);
  ASSERT_EQ(engine.log().count(LogLevel::Error), 1u);
  EXPECT_NE(std::prev(engine.log().end())->text.find("Broken.json: object 'A': Probe.count: expected an integer"),
            std::string::npos)
      << std::prev(engine.log().end())->text;
  engine.load_scene(1);
  frames(1);
  EXPECT_EQ(engine.scene()->name(), "Second");
  EXPECT_FALSE(holder);
}

TEST_F(Loading, TheEnginesSceneSourceIsTheContentInstalledOnIt) {
  EXPECT_EQ(&engine.content(), static_cast<SceneSource*>(&content));
  EXPECT_EQ(&content_of(engine), &content);
  Engine bare(EngineConfig{0, false});
  EXPECT_THROW(content_of(bare), std::logic_error);
}

}  // namespace
}  // namespace mm::test
