/*
 * Maps a state number to the visibility of two panels and applies it each frame, so a change to
 * countspec from elsewhere shows at the next update.
 */
#include "objectives/SpecificationControl.hpp"

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"

namespace mm {

namespace {
constexpr std::size_t kPanels = 2;
}  // namespace

// An index past the list or an empty entry is ignored. Comparing with active_self first means the
// repeated calls from update() touch a panel only when its state differs.
void SpecificationControl::show(std::size_t panel, bool active) {
  SceneObject* o = panel < Specifications.size() ? Specifications[panel].get() : nullptr;
  if (o && o->active_self() != active) o->set_active(active);
}

void SpecificationControl::start() {
  countspec = 0;
  Instance = this;
  std::size_t set = 0;
  for (std::size_t i = 0; i < kPanels && i < Specifications.size(); ++i)
    if (Specifications[i]) ++set;
  if (set < kPanels)
    log().warningf("{}: SpecificationControl.Specifications: expected 2 panels, found {}; the missing ones are skipped",
                   object().path(), set);
  // Shows the first panel at once; the second is left alone until the first update hides it.
  show(0, true);
}

void SpecificationControl::update() {
  switch (countspec) {
    case 0:
      show(0, true);
      show(1, false);
      break;
    case 1:
      show(0, false);
      show(1, true);
      break;
    case 2:
      show(0, false);
      show(1, false);
      break;
    default: break;
  }
}

void SpecificationControl::describe(TypeBuilder<SpecificationControl>& t) {
  using S = SpecificationControl;
  t.field("countspec", &S::countspec)
      .field("Specifications", &S::Specifications)
      .static_field("Instance", &S::Instance);
}

}  // namespace mm
