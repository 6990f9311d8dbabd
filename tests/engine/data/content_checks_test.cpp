// Content mistakes that read as valid JSON: two siblings of one name, keys build.json does not
// have, template files nothing uses. The game's own content has none of them.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "test_support.hpp"

namespace mm::test {
namespace {

// Gives each test a folder of its own under the temporary directory, with an engine whose content
// is read from there. The tests write small files, call the loader or one of its reports, and
// compare the error or the log. The folder is removed afterwards, so no file reaches the next
// test.
class ContentChecks : public ::testing::Test {
 protected:
  ContentChecks()
      : dir(std::filesystem::temp_directory_path() / ("content-checks-" + std::to_string(::getpid()))),
        engine(EngineConfig{0, false}),
        files(install_content(engine, dir)) {
    // The templates below use Probe and its fields, so the types must be known before anything is
    // built.
    register_test_types();
    std::filesystem::create_directories(dir / "templates");
  }
  ~ContentChecks() override { std::filesystem::remove_all(dir); }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  std::vector<std::string> warnings() {
    std::vector<std::string> out;
    for (auto it = engine.log().begin_since(0); it != engine.log().end(); ++it)
      if (it->level == LogLevel::Warning) out.push_back(it->text);
    return out;
  }

  // Declared in the order they are needed: install_content() takes both the engine and the folder.
  std::filesystem::path dir;
  Engine engine;
  Content& files;
};

TEST_F(ContentChecks, TwoSiblingsOfOneNameAreRefusedWhereverTheyAre) {
  write("templates/Crate.json", R"({"name": "Crate", "children": [{"name": "Lid"}]})");
  // The name that counts is the one an object ends up with: a template without a name of its own
  // in the scene keeps the template's, "Crate", and one that is given "X" clashes as "X". When the
  // clash lies inside a template, the error names the template's file and not the scene.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"objects": [{"name": "A"}, {"name": "B"}, {"name": "A"}]})",
       "Bad.json: objects: two objects here are named 'A'; a path must name one object"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "children": [{"name": "C"}, {"name": "C"}]}]}]})",
       "Bad.json: object 'A/B': children: two objects here are named 'C'"},
      {R"({"objects": [{"name": "A", "children": [{"template": "Crate"}, {"name": "Crate"}]}]})",
       "Bad.json: object 'A': children: two objects here are named 'Crate'"},
      {R"({"objects": [{"name": "A", "children": [{"template": "Crate", "name": "X"}, {"name": "X"}]}]})",
       "Bad.json: object 'A': children: two objects here are named 'X'"},
      {R"({"objects": [{"template": "Bad2"}]})",
       (dir / "templates" / "Bad2.json").string() + ": object 'T': children: two objects here are named 'Lid'"},
  };
  // Has to be in place before the loop, whose last case uses it.
  write("templates/Bad2.json", R"({"name": "T", "children": [{"name": "Lid"}, {"name": "Lid"}]})");
  for (const auto& [scene, message] : cases) {
    SCOPED_TRACE(scene);
    write("Bad.json", scene);
    std::string error;
    EXPECT_EQ(files.build_scene(engine, "Bad", &error), nullptr);
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
  // Cousins may share a name: their paths differ.
  write("Good.json",
        R"({"objects": [{"name": "A", "children": [{"name": "C"}]}, {"name": "B", "children": [{"name": "C"}]},
                       {"name": "P", "children": [{"template": "Crate"}]}, {"name": "Q", "children": [{"template": "Crate"}]}]})");
  std::string error;
  EXPECT_NE(files.build_scene(engine, "Good", &error), nullptr) << error;
}

TEST_F(ContentChecks, AnUnknownKeyInTheBuildListIsAnErrorLineAndTheScenesStillLoad) {
  write("build.json", R"({"scenes": ["First"], "scene": ["Second"], "version": 2})");
  const auto& list = files.build_list();
  // The unknown keys don't spoil the known one: "First" is still listed, and the names under
  // "scene" are not taken in.
  EXPECT_EQ(list, std::vector<std::string>{"First"});
  std::vector<std::string> errors;
  for (auto it = engine.log().begin_since(0); it != engine.log().end(); ++it)
    if (it->level == LogLevel::Error) errors.push_back(it->text);
  const std::string label = (dir / "build.json").string();
  // An exact match, so nothing else may be logged as an error. The folder holds no First.json,
  // which means that build_list() does not complain about a listed scene without a file.
  EXPECT_EQ(errors, (std::vector<std::string>{label + ": unknown key \"scene\" (the file has only \"scenes\")",
                                              label + ": unknown key \"version\" (the file has only \"scenes\")"}));
}

TEST_F(ContentChecks, TemplatesNoSceneAndNoOtherTemplateNamesGetOneWarningEach) {
  // Covers the ways a template can be used: by a scene object, by a child inside another template,
  // and by a component's field. No build.json is written, so scenes count here without being
  // listed in one.
  write("Level.json", R"({"objects": [{"template": "Included"},
                         {"name": "S", "components": [{"type": "Probe", "effect": "InAField"}]}]})");
  write("templates/Included.json", R"({"name": "I", "children": [{"template": "Nested"}]})");
  write("templates/Nested.json", R"({"name": "N"})");
  write("templates/InAField.json", R"({"name": "F"})");
  write("templates/Orphan.json", R"({"name": "O"})");
  // A template that names only itself still counts as unused, since nothing else would ever bring
  // it in.
  write("templates/SelfOnly.json", R"({"name": "S", "components": [{"type": "Probe", "effect": "SelfOnly"}]})");
  // The names are returned and also logged as one warning each, in the same order.
  EXPECT_EQ(files.report_unused_templates(), (std::vector<std::string>{"Orphan", "SelfOnly"}));
  EXPECT_EQ(warnings(),
            (std::vector<std::string>{(dir / "templates" / "Orphan.json").string() +
                                          ": template 'Orphan' is used by no scene and no other template",
                                      (dir / "templates" / "SelfOnly.json").string() +
                                          ": template 'SelfOnly' is used by no scene and no other template"}));
}

// Runs the same reports on the game's real content folder, so an unused template or a wrong key in
// build.json fails the tests.
TEST(GameContent, EveryTemplateIsUsedAndEveryFileIsClean) {
  Engine engine(EngineConfig{0, false});
  Content& files = install_content(engine, MM_CONTENT_DIR);
  EXPECT_EQ(files.report_unused_templates(), std::vector<std::string>{});
  EXPECT_FALSE(files.build_list().empty());
  // Comes last, because the two calls above are what would write these lines to the log. Warnings
  // count as much as errors.
  EXPECT_EQ(engine.log().count(LogLevel::Error) + engine.log().count(LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace mm::test
