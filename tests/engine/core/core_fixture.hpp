/*
 * Gives core tests an engine whose scenes and templates come from functions instead of files.
 * CoreTest installs a CodeScenes source, and start() stores a build function under the name "Test"
 * and has the engine load it. The engine then calls build_scene, which runs the function and
 * afterwards created() on every object it made. Probes write to a shared journal that tests
 * compare with an expected order.
 */
#pragma once
// The core on its own: scenes built in code, a scene source that serves them by name, and
// test behaviours whose operations are registered without scene files.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/types.hpp"
#include "log_lines.hpp"
#include "test_behaviours.hpp"

namespace mm::test {

inline void register_test_types() {
  register_base_types();
  TypeInfo& probe = register_component_type<Probe, Behaviour>("Probe");
  // This runs for every test, while registered types outlive a single test. The check on ops keeps
  // the operations from being added a second time.
  if (probe.ops.empty())
    OperationBuilder<Probe>(probe).op("Bump", &Probe::Bump).op("Add", &Probe::Add).op("Rename", &Probe::Rename);
  TypeInfo& switcher = register_component_type<SceneSwitcher, Behaviour>("SceneSwitcher");
  if (switcher.ops.empty()) OperationBuilder<SceneSwitcher>(switcher).op("Go", &SceneSwitcher::Go);
  register_component_type<StaticReader, Behaviour>("StaticReader");
}

// What a loader does after making a scene's objects: created() on every component, in scene order.
inline void run_created(SceneObject& root) {
  // Walks depth first with its own stack. Children are pushed in reverse so the first is popped
  // first: a root with children A and B, where A has a child A1, gives root, A, A1, B. An object's
  // children are read after its components ran created(), so children added there are visited too.
  std::vector<SceneObject*> todo{&root};
  while (!todo.empty()) {
    SceneObject* o = todo.back();
    todo.pop_back();
    for (const auto& c : o->components()) c->created();
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) todo.push_back(*it);
  }
}

// Scenes and templates made by functions, as a scene file would make them.
class CodeScenes : public SceneSource {
 public:
  using Build = std::function<void(Scene&)>;
  using BuildCopy = std::function<SceneObject&(Scene&, SceneObject* parent)>;

  std::vector<std::string> build;
  std::map<std::string, Build> scenes;
  std::map<std::string, BuildCopy> templates;

  const std::vector<std::string>& build_list() override { return build; }
  std::unique_ptr<Scene> build_scene(Engine& engine, std::string_view name, std::string* error) override {
    auto it = scenes.find(std::string(name));
    // An entry with an empty function counts as missing, because calling it would throw.
    if (it == scenes.end() || !it->second) {
      *error = "no scene '" + std::string(name) + "' in this test";
      return nullptr;
    }
    auto scene = std::make_unique<Scene>(engine, std::string(name), build_index_of(name));
    it->second(*scene);
    // Loops over a copy of the roots, since created() may add roots and change the list. Roots
    // added that way are not visited by this loop.
    for (SceneObject* root : std::vector<SceneObject*>(scene->roots())) run_created(*root);
    return scene;
  }
  Template find_template(std::string_view name, std::string* error) override {
    auto it = templates.find(std::string(name));
    if (it == templates.end()) {
      *error = "no template '" + std::string(name) + "' in this test";
      return {};
    }
    auto data = std::make_shared<CodeTemplate>();
    data->name = it->first;
    data->file = "(test code)";
    // The builder is copied into the shared data, so a template already handed out does not depend
    // on the map entry.
    data->make = it->second;
    return Template(std::move(data));
  }
  SceneObject* instantiate(Scene& scene, const Template& t, SceneObject* parent, std::string* error) override {
    // The cast gives null both for an empty template and for one from another source, so one check
    // covers both.
    const auto* code = dynamic_cast<const CodeTemplate*>(t.data());
    if (!code) {
      *error = "not a template of this test";
      return nullptr;
    }
    // Placing the copy under the parent is left to the build function. created() runs only once
    // the whole copy exists.
    SceneObject& root = code->make(scene, parent);
    run_created(root);
    return &root;
  }

 private:
  struct CodeTemplate : TemplateData {
    BuildCopy make;
  };
};

inline Probe& add_probe(SceneObject& o, std::string label) {
  auto& p = o.add_component<Probe>();
  // The label is set after add_component returns, so anything that call triggers would not see it
  // yet.
  p.label = std::move(label);
  return p;
}

class CoreTest : public ::testing::Test {
 protected:
  CoreTest() : engine(EngineConfig{0, false}) {
    auto source = std::make_unique<CodeScenes>();
    // The plain pointer is taken before ownership moves to the engine, so tests can still add
    // scenes and templates.
    scenes = source.get();
    engine.set_content(std::move(source));
    register_test_types();
    // The journal is shared between tests, so each must begin with it empty.
    journal().clear();
  }

  // Makes a scene in code (objects inert while `build` runs), runs created() and starts it.
  Scene& start(const CodeScenes::Build& build) {
    // Replaces any earlier "Test" scene, so a test may call start more than once.
    scenes->scenes["Test"] = build;
    EXPECT_TRUE(engine.load_scene_now("Test"));
    return *engine.scene();
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
  template <class T = Probe>
  T& get(const std::string& path) {
    SceneObject* o = engine.scene()->find_path(path);
    EXPECT_NE(o, nullptr) << path;
    return *o->get_component<T>();
  }

  Engine engine;
  CodeScenes* scenes;
};

}  // namespace mm::test
