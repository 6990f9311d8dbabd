/*
 * Checks the object carrying MinimapFollow after each change to its targets: it hangs a set height
 * above the first active one and looks straight down with its top toward +Z. The constructor loads
 * the one scene, and a frame is run before the checks that follow a change.
 */
#include "engine/kits/minimap/minimap_follow.hpp"

#include <gtest/gtest.h>

#include "engine/core/scene_object.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

class MinimapFollowTest : public EngineTest {
 protected:
  MinimapFollowTest() {
    register_minimap_types();
    load(R"({"objects": [
      {"name": "Robot", "position": [5, 0, 7]},
      {"name": "Car", "active": false, "position": [-20, 0, 3]},
      {"name": "Map", "components": [{"type": "MinimapFollow", "targets": ["Robot", "Car"], "height": 120}]}
    ]})");
  }
  SceneObject& object(const char* name) { return *engine.scene()->find_path(name); }
};

TEST_F(MinimapFollowTest, StaysAboveTheFirstActiveTargetLookingDownWithNorthUp) {
  frames(1);
  SceneObject& map = object("Map");
  EXPECT_NEAR(glm::distance(map.position(), glm::vec3(5, 120, 7)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(map.forward(), glm::vec3(0, -1, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(map.up(), glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
  object("Robot").set_position({8, 2, -1});
  frames(1);
  // The height is added to the target's own y, 2 + 120 = 122, so it is not a fixed altitude.
  EXPECT_NEAR(glm::distance(map.position(), glm::vec3(8, 122, -1)), 0.0f, 1e-4f);
  // The robot becomes the car: the map follows whichever is active.
  SceneObject& car = *engine.scene()->find_path("Car");
  object("Robot").set_active(false);
  // Car is second in the list and was loaded inactive, so it counts from here on.
  car.set_active(true);
  frames(1);
  EXPECT_NEAR(glm::distance(map.position(), glm::vec3(-20, 120, 3)), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace mm::test
