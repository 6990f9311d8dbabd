#pragma once
// The test behaviours every engine test shares: a Probe that writes each step it sees into a
// journal, and two behaviours that check a scene load takes effect after the frame. The core's
// tests register their operations only; the data module's tests their fields as well.
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/template.hpp"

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
  void NotAnOperation() { note("NotAnOperation"); }

 private:
  void note(const char* step) { journal().push_back(label + ":" + step); }
};

// Requests a scene load and goes on writing after the request (scene "First").
inline int g_written_after_request = 0;
class SceneSwitcher : public Behaviour {
 public:
  bool ran_to_end = false;
  void Go() {
    engine().load_scene("Second");
    g_written_after_request = 42;
    ran_to_end = true;
  }
};
// Copies what was written when it is created (scene "Second").
class StaticReader : public Behaviour {
 public:
  int seen = -1;
  void created() override { seen = g_written_after_request; }
};

}  // namespace mm::test
