/*
 * Checks the walk that turns a path with slashes into an object, starting from a list of siblings
 * such as a scene's roots or one object's children. find_by_path and Scene::find_path give the
 * object or null. look_up_path also tells where the walk stopped, which name failed there, and a
 * phrase to put into an error message.
 */
#include "engine/core/object_path.hpp"

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"

namespace mm::test {
namespace {

// Rig/{Robot/Arm, Car}, Ui, and a second Rig (later in scene order).
class ObjectPaths : public ::testing::Test {
 protected:
  Engine engine{EngineConfig{0, false}};
  Scene scene{engine, "Paths"};
  SceneObject& rig = scene.create_object("Rig");
  SceneObject& robot = scene.create_object("Robot", &rig);
  SceneObject& arm = scene.create_object("Arm", &robot);
  SceneObject& car = scene.create_object("Car", &rig);
  SceneObject& ui = scene.create_object("Ui");
  SceneObject& rig2 = scene.create_object("Rig");
};

TEST_F(ObjectPaths, EachNameIsLookedUpAmongTheChildrenOfTheOneBefore) {
  struct Case {
    const char* path;
    SceneObject* object;
  };
  const Case cases[] = {
      {"Rig", &rig},  // the first of the two roots named so {"Rig/Robot", &robot}, {"Rig/Robot/Arm", &arm}, {"Rig/Car",
                      // &car}, {"Ui", &ui},
      {"Robot", nullptr},
      {"Rig/Arm", nullptr},
      {"Ui/Robot", nullptr},
  };
  // Names are matched only among the siblings at hand: Robot is no root and Arm is no direct child
  // of Rig, so both give null although the objects exist.
  for (const Case& c : cases) {
    EXPECT_EQ(find_by_path(scene.roots(), c.path), c.object) << c.path;
    EXPECT_EQ(scene.find_path(c.path), c.object) << c.path;
  }
  // The walk starts among Rig's children, so the path leaves out "Rig" itself.
  EXPECT_EQ(find_by_path(rig.children(), "Robot/Arm"), &arm);
}

TEST_F(ObjectPaths, AMissingNameIsReportedWithWhereTheWalkStopped) {
  struct Case {
    const char* path;
    // The last object reached, or null when the first name already fails.
    SceneObject* parent;
    // The first name that fails; later ones are not tried, so "Rig/Wheel/Hub" reports Wheel. A
    // double or trailing slash makes an empty name, which is an error and is not skipped.
    const char* missing;
    const char* why;
  };
  const Case cases[] = {
      {"Rig/Robot/Leg", &robot, "Leg", "'Rig/Robot' has no child 'Leg'"},
      {"Rig/Wheel/Hub", &rig, "Wheel", "'Rig' has no child 'Wheel'"},
      {"Truck/Cab", nullptr, "Truck", "nothing at the top is named 'Truck'"},
      {"Rig//Robot", &rig, "", "an empty name after 'Rig'"},
      {"Rig/", &rig, "", "an empty name after 'Rig'"},
      {"", nullptr, "", "an empty name"},
  };
  for (const Case& c : cases) {
    PathLookup found = look_up_path(scene.roots(), c.path);
    EXPECT_FALSE(found) << c.path;
    EXPECT_EQ(found.object, nullptr) << c.path;
    EXPECT_EQ(found.parent, c.parent) << c.path;
    EXPECT_EQ(found.missing, c.missing) << c.path;
    EXPECT_EQ(found.why_missing(), c.why) << c.path;
  }
  // Walked from below the top, the message names the path from there.
  EXPECT_EQ(look_up_path(rig.children(), "Robot/Leg").why_missing("Rig"), "'Rig/Robot' has no child 'Leg'");
  // No name was matched here, so the prefix alone stands for the parent; above, it is joined to
  // the part that was walked.
  EXPECT_EQ(look_up_path(rig.children(), "Leg").why_missing("Rig"), "'Rig' has no child 'Leg'");
}

}  // namespace
}  // namespace mm::test
