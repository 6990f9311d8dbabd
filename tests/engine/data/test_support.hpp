#pragma once
// A small engine on scene files and test behaviours, shared by the tests of every module
// above the core.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/data/content.hpp"
#include "engine/data/registry.hpp"
#include "../core/log_lines.hpp"

namespace mm::test {

// Every step a Probe sees, as "name:step", in the order they happened.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class Probe : public Behaviour {
 public:
  std::string label = "probe";
  int count = 0;
  float speed = 0.0f;
  Ref<SceneObject> other;
  std::vector<Ref<SceneObject>> items;
  Template effect;

  void created() override { note("created"); }
  void awake() override { note("awake"); }
  void on_enable() override { note("enable"); }
  void on_disable() override { note("disable"); }
  void start() override { note("start"); }
  void fixed_update() override { note("fixed"); }
  void update() override { note("update"); }
  void late_update() override { note("late"); }
  void on_destroy() override { note("destroy"); }

  void Bump() {
    ++count;
    note("Bump");
  }
  void Add(int n) { count += n; }
  void Rename(const std::string& s) { label = s; }

  static void describe(TypeBuilder<Probe>& t) {
    t.field("label", &Probe::label)
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("other", &Probe::other)
        .field("items", &Probe::items)
        .field("effect", &Probe::effect)
        .op("Bump", &Probe::Bump)
        .op("Add", &Probe::Add)
        .op("Rename", &Probe::Rename);
  }

 private:
  void note(const char* step) { journal().push_back(label + ":" + step); }
};

// Requests a scene load and goes on writing after the request (fixture scene "First").
inline int g_written_after_request = 0;
class SceneSwitcher : public Behaviour {
 public:
  bool ran_to_end = false;
  void Go() {
    engine().load_scene("Second");
    g_written_after_request = 42;
    ran_to_end = true;
  }
  static void describe(TypeBuilder<SceneSwitcher>& t) { t.op("Go", &SceneSwitcher::Go); }
};
// Copies what was written when it is created (fixture scene "Second").
class StaticReader : public Behaviour {
 public:
  int seen = -1;
  void created() override { seen = g_written_after_request; }
};

inline void register_test_types() {
  register_core_types();
  register_type<Probe, Behaviour>("Probe");
  register_type<SceneSwitcher, Behaviour>("SceneSwitcher");
  register_type<StaticReader, Behaviour>("StaticReader");
}

// An engine on a content folder in tests/fixtures/content, with the test types registered.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : engine(EngineConfig{0, false}), content(install_content(engine, MM_TEST_FIXTURES "/content")) {
    register_test_types();
    journal().clear();
  }

  // A live scene from JSON text; fails the test on a load error.
  Scene& load(const std::string& json_text) {
    std::string error;
    auto scene = content.build_scene_from_json(engine, "Test", nlohmann::json::parse(json_text), "test.json", &error);
    if (!scene) {
      ADD_FAILURE() << error;
      scene = std::make_unique<Scene>(engine, "Empty");
    }
    engine.start_scene(std::move(scene));
    return *engine.scene();
  }
  // The load error of a scene file, or "" when it loads.
  std::string load_error(const std::string& json_text) {
    std::string error;
    auto scene = content.build_scene_from_json(engine, "Test", nlohmann::json::parse(json_text), "test.json", &error);
    return scene ? std::string() : error;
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
  Content& content;
};

}  // namespace mm::test
