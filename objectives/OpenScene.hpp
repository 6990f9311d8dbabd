#pragma once
// Loads a scene: from a button that passes the name, or when something enters its trigger
// (any collider) while OnTrigger is set. A name that is not in the game's build list is
// logged as an error and the current scene stays.
#include <string>

#include "engine/core/behaviour.hpp"

namespace mm {

class OpenScene : public Behaviour {
 public:
  std::string Scene;       // loaded on trigger entry
  bool OnTrigger = false;  // whether trigger entry loads `Scene`

  void openScene(const std::string& scene);
  void on_trigger_enter(Collider& other) override;
  static void describe(TypeBuilder<OpenScene>& t);

 private:
  void load(const std::string& scene, const char* how);
};

}  // namespace mm
