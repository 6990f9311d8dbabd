#pragma once
// On a model shown in the shop scene: switches off the behaviours it needs only in play.
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"

namespace mm {

class DisableScriptsInItemScene : public Behaviour {
 public:
  std::string itemSelectionScene;  // the shop scene's name
  std::vector<Ref<Behaviour>> scripts;

  void start() override;
  static void describe(TypeBuilder<DisableScriptsInItemScene>& t);
};

}  // namespace mm
