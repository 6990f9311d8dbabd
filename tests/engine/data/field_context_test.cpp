/*
 * Checks how object paths and template names in content are resolved, and what the errors say when
 * they are not. A context stands either over a scene, where a path starts among the roots, or over
 * one object and the name its file gives it, where a path starts at that object. Codecs take
 * neither form directly: they read through the ResolveContext that resolver() makes.
 */
#include "engine/data/field_context.hpp"

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/data/content.hpp"

namespace mm::test {
namespace {

using Json = nlohmann::json;

class FieldContexts : public ::testing::Test {
 protected:
  // Members are initialised in this order, and each needs earlier ones: the content and the scene
  // need the engine, and Robot needs rig as its parent.
  Engine engine{EngineConfig{0, false}};
  Content& content = install_content(engine, MM_TEST_FIXTURES "/content");
  Scene scene{engine, "Fields"};
  SceneObject& rig = scene.create_object("Rig");
  SceneObject& robot = scene.create_object("Robot", &rig);

  // Gives the text of the FieldError, or "(found)" when the path resolves, so an unexpected
  // success shows up as a readable mismatch.
  static std::string error_of(const FieldContext& ctx, const char* path) {
    try {
      ctx.object(path);
    } catch (const FieldError& e) {
      return e.what();
    }
    return "(found)";
  }
};

TEST_F(FieldContexts, InASceneWalkPathsFromItsRoots) {
  FieldContext ctx(content, &scene);
  EXPECT_EQ(ctx.object("Rig/Robot"), &robot);
  EXPECT_EQ(error_of(ctx, "Rig/Arm"), "no object at path 'Rig/Arm' ('Rig' has no child 'Arm')");
  // Robot exists, but only below Rig; the first name is matched against the roots and not searched
  // for deeper down.
  EXPECT_EQ(error_of(ctx, "Robot"), "no object at path 'Robot' (nothing at the top is named 'Robot')");
  EXPECT_EQ(error_of(FieldContext(content, nullptr), "Rig"), "no object at path 'Rig' (no scene is loaded)");
}

TEST_F(FieldContexts, InATemplatePathsStartAtItsRootByItsNameInTheFile) {
  rig.set_name("Copy");  // an include may rename the copy; its file still says "Rig"
  FieldContext ctx(content, rig, "Rig");
  EXPECT_EQ(ctx.object("Rig"), &rig);
  EXPECT_EQ(ctx.object("Rig/Robot"), &robot);
  EXPECT_EQ(error_of(ctx, "Copy/Robot"),
            "no object at path 'Copy/Robot' (paths in a template start at its root 'Rig')");
  EXPECT_EQ(error_of(ctx, "Rig/Robot/Arm"), "no object at path 'Rig/Robot/Arm' ('Rig/Robot' has no child 'Arm')");
}

TEST_F(FieldContexts, TemplatesAreFoundThroughTheContent) {
  std::string error;
  ASSERT_FALSE(content.add_template("Plain", Json::parse(R"({"name": "Plain"})"), &error).empty()) << error;
  FieldContext ctx(content, &scene);
  EXPECT_EQ(ctx.templ("Plain").name(), "Plain");
  try {
    ctx.templ("Nope");
    FAIL() << "found";
  } catch (const FieldError& e) {
    EXPECT_NE(std::string(e.what()).find("missing template 'Nope'"), std::string::npos) << e.what();
  }
}

TEST_F(FieldContexts, CodecsReadThroughTheResolverAfterTheContextIsGone) {
  // The FieldContext is a temporary that ends with this statement, so the resolver may not refer
  // back to it. The content and the scene it was made from live on in the fixture.
  ResolveContext resolve = FieldContext(content, &scene).resolver();
  Ref<SceneObject> ref;
  Codec<Ref<SceneObject>>::read(ref, Json("Rig/Robot"), resolve);
  EXPECT_EQ(ref.get(), &robot);
  EXPECT_THROW(Codec<Ref<SceneObject>>::read(ref, Json("Rig/Nope"), resolve), FieldError);
}

}  // namespace
}  // namespace mm::test
