/*
 * Works out from its own flag and its object's state whether a component is live, and tells the
 * scene only when that changes.
 */
#include "engine/core/component.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/types.hpp"

namespace mm {

Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->scene().engine(); }

const std::string& Component::type_name() const {
  static const std::string unregistered = "(unregistered component)";
  return type_ ? type_->name : unregistered;
}

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  refresh_live();
}

void Component::refresh_live() {
  if (!object_ || !object_->alive_) return;
  bool live = enabled_ && object_->active_in_hierarchy();
  if (live == notified_live_) return;
  // Stored before the scene is told, so live() is already right in the hooks and a nested refresh
  // stops at the check above.
  notified_live_ = live;
  object_->scene().component_live_changed(*this, live);
}

}  // namespace mm
