#pragma once
// Shows one of two panels, or neither, by a state number re-applied every frame:
// countspec 0 shows Specifications[0], 1 shows Specifications[1], 2 hides both, any other
// value leaves them as they are. countspec is 0 at start; scene data may drive it later.
#include <vector>

#include "engine/core/behaviour.hpp"
#include "state/SpecificationControlStatics.hpp"

namespace mm {

class SpecificationControl : public Behaviour, public SpecificationControlStatics {
 public:
  int countspec = 0;
  std::vector<Ref<SceneObject>> Specifications;  // the panels; entries 0 and 1 are used

  void start() override;
  void update() override;

  static void describe(TypeBuilder<SpecificationControl>& t);

 private:
  void show(std::size_t panel, bool active);
};

}  // namespace mm
