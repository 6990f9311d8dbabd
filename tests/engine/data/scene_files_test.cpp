/*
 * Checks scene files from the JSON text to the finished objects: one good file that fills fields
 * of many kinds, a table of broken ones, and loading by name or build index. Text is built into a
 * scene under the file name "test.json"; load() also starts that scene, while load_error() only
 * hands back the message. Loading by name or index goes through the engine, where a failure shows
 * as a false result or a line in the log, and the engine is left without a scene if it had none.
 */
#include "test_support.hpp"

namespace mm::test {
namespace {

class SceneFiles : public EngineTest {};

TEST_F(SceneFiles, AGoodFileFillsEveryKindOfField) {
  // Rig's Probe names Rig/Robot and Ui/Panel/Button, which come later in the same text. References
  // can therefore be resolved only once the whole tree of objects exists.
  Scene& s = load(R"({"settings": {"navmesh": true}, "objects": [
    {"name": "Rig", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 180, 0],
     "components": [{"type": "Probe", "label": "rig", "count": 7, "speed": 2.5, "other": "Rig/Robot",
                     "items": ["Rig/Robot", null, "Ui/Panel/Button"], "effect": "Spark"}],
     "children": [{"name": "Robot", "active": false}]},
    {"name": "Ui", "children": [{"template": "Panel", "position": [0, 5, 0]}]}]})");
  Probe& p = get("Rig");
  EXPECT_EQ(p.count, 7);
  EXPECT_FLOAT_EQ(p.speed, 2.5f);
  EXPECT_EQ(p.other.get(), s.find_path("Rig/Robot"));
  ASSERT_EQ(p.items.size(), 3u);
  // A null entry keeps its place as an empty reference, so the button stays at index 2.
  EXPECT_FALSE(p.items[1]);
  EXPECT_EQ(p.items[2].get(), s.find_path("Ui/Panel/Button"));
  EXPECT_EQ(p.effect.name(), "Spark");
  EXPECT_EQ(s.settings()["navmesh"], true);
  EXPECT_EQ(s.find_with_tag("Player"), s.find_path("Rig"));
  EXPECT_FALSE(s.find_path("Rig/Robot")->active_in_hierarchy());
  // Paths inside an included template start at the template's root.
  EXPECT_EQ(get("Ui/Panel/Button").other.get(), s.find_path("Ui/Panel"));
  // The position written beside "template" places the root of the included copy.
  EXPECT_NEAR(s.find_path("Ui/Panel")->position().y, 5.0f, 1e-6f);
}

struct BrokenCase {
  // Used only in the failure message, to tell which row was loaded against expectation.
  const char* what;
  const char* file;
  const char* message;  // a part of the error that must appear
};

// SceneFiles already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class BrokenSceneFiles : public SceneFiles, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSceneFiles, AreRefusedWithTheFileTheObjectAndTheField) {
  std::string error = load_error(GetParam().file);
  // An empty error means the file loaded, so the searches below would have nothing to look at.
  ASSERT_FALSE(error.empty()) << "loaded: " << GetParam().what;
  EXPECT_NE(error.find("test.json"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// The messages locate the fault as closely as is known at that point: an unknown type by its
// index, components[0], a known one by type and field, Probe.count, and a nested object by its
// path, 'A/B'. A cycle is written out until the first name comes round again. The misspelt
// "object" is reported as an unknown key of the file.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenSceneFiles,
    ::testing::Values(
        BrokenCase{"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                   "object 'A': components[0]: unknown component type 'Nope'"},
        BrokenCase{"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "sped": 1}]}]})",
                   "object 'A': Probe.sped: unknown field of Probe"},
        BrokenCase{
            "wrong value type",
            R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "count": "x"}]}]}]})",
            "object 'A/B': Probe.count: expected an integer, found the text \"x\""},
        BrokenCase{"fraction for an integer",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 1.5}]}]})",
                   "Probe.count: expected an integer"},
        BrokenCase{"dangling reference",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": "A/Missing"}]}]})",
                   "object 'A': Probe.other: no object at path 'A/Missing'"},
        BrokenCase{"bad list entry",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "items": ["A", 3]}]}]})",
                   "Probe.items: entry 1: expected an object path or null"},
        BrokenCase{"missing template field",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "effect": "Nope"}]}]})",
                   "Probe.effect: missing template 'Nope'"},
        BrokenCase{"missing included template", R"({"objects": [{"name": "A", "children": [{"template": "Nope"}]}]})",
                   "missing template 'Nope'"},
        BrokenCase{"template cycle", R"({"objects": [{"name": "A", "children": [{"template": "CycleA"}]}]})",
                   "template cycle: CycleA -> CycleB -> CycleA"},
        BrokenCase{"object without a name", R"({"objects": [{"name": "A", "children": [{"tag": "x"}]}]})",
                   "object 'A': name: every object needs a \"name\""},
        BrokenCase{"unknown object key", R"({"objects": [{"name": "A", "colour": 3}]})",
                   "object 'A': colour: unknown key"},
        BrokenCase{"bad position", R"({"objects": [{"name": "A", "position": [1, 2]}]})",
                   "object 'A': position: expected 3 numbers in a list"},
        BrokenCase{"no objects list", R"({"object": []})", "unknown key of a scene file"},
        BrokenCase{"template paths are local",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": "B"}]}]})",
                   "no object at path 'B'"}));

TEST_F(SceneFiles, ATemplateMayNameItselfInAFieldWithoutBeingACycle) {
  std::string error;
  // A field holds a template by name, while an include copies it in place. Only the include would
  // go on without end, as in the "template cycle" row.
  Template t = engine.content().find_template("SelfSpawner", &error);
  EXPECT_FALSE(t.empty()) << error;
}

TEST_F(SceneFiles, AFileThatIsNotJsonNamesItself) {
  EXPECT_FALSE(engine.load_scene_now("NotJson"));
  // Must stop the test on an empty log, because stepping back from end() would then be undefined.
  ASSERT_GE(engine.log().count(LogLevel::Error), 1u);
  auto last = std::prev(engine.log().end());
  EXPECT_NE(last->text.find("NotJson.json: not valid JSON"), std::string::npos) << last->text;
}

TEST_F(SceneFiles, SceneNamesThatCouldLeaveTheContentFolderAreRefused) {
  // A step to the parent folder, an absolute path, a subfolder and an empty name: each is refused
  // with a false result.
  for (const char* name : {"../First", "/etc/passwd", "a/b", ""}) {
    EXPECT_FALSE(engine.load_scene_now(name)) << name;
  }
  // No scene was running before, so null shows that none of the names led to one.
  EXPECT_EQ(engine.scene(), nullptr);
}

TEST_F(SceneFiles, TheBuildListGivesScenesByIndex) {
  EXPECT_EQ(engine.content().build_list(), (std::vector<std::string>{"First", "Second"}));
  // The build list has indices 0 and 1. The call returns nothing to check, so the failure is
  // looked for in the log after a frame.
  engine.load_scene(5);
  frames(1);
  EXPECT_EQ(engine.scene(), nullptr);
  EXPECT_EQ(log_lines(engine.log(), LogLevel::Error),
            Lines{"load_scene: build index 5 is not in the build list (2 scenes)"});
}

}  // namespace
}  // namespace mm::test
