#pragma once
// A small engine on scene files and test behaviours, shared by the tests of every module
// above the core.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/data/content.hpp"
#include "engine/data/registry.hpp"
#include "../core/log_lines.hpp"
#include "../core/test_behaviours.hpp"

namespace mm::test {

// The test behaviours with their fields, so scene files can fill them.
inline void register_test_types() {
  register_core_types();
  TypeInfo& probe = register_type<Probe, Behaviour>("Probe");
  if (probe.ops.empty())
    TypeBuilder<Probe>(probe)
        .field("label", &Probe::label)
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("other", &Probe::other)
        .field("items", &Probe::items)
        .field("effect", &Probe::effect)
        .op("Bump", &Probe::Bump)
        .op("Add", &Probe::Add)
        .op("Rename", &Probe::Rename);
  TypeInfo& switcher = register_type<SceneSwitcher, Behaviour>("SceneSwitcher");
  if (switcher.ops.empty()) TypeBuilder<SceneSwitcher>(switcher).op("Go", &SceneSwitcher::Go);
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
  // How many log lines at `level` contain `part`.
  int count_lines(LogLevel level, const std::string& part) {
    return static_cast<int>(std::count_if(engine.log().begin_since(0), engine.log().end(), [&](const LogLine& l) {
      return l.level == level && l.text.find(part) != std::string::npos;
    }));
  }

  Engine engine;
  Content& content;
};

// Yaw in degrees of an object's forward axis: 0 along +Z, 90 along +X.
inline float yaw_degrees(const SceneObject& o) {
  glm::vec3 f = o.forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace mm::test
