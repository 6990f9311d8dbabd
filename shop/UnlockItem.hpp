#pragma once
// An unlock pickup: any body entering it unlocks the catalogue entry `itemName`.
#include <string>

#include "engine/core/behaviour.hpp"

namespace mm {

class UnlockItem : public Behaviour {
 public:
  std::string itemName;  // the entry's unlock key, spelled as its itemName

  void on_trigger_enter(Collider& other) override;
  static void describe(TypeBuilder<UnlockItem>& t);
};

}  // namespace mm
