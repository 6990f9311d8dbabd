#pragma once
// Listeners: a list of parameterless callbacks (a multicast callback), filled by code.
//
//   checkpoint.CheckpointActivated.add(this, [this] { next(); });
//   CheckpointActivated.invoke();
//
// Each entry may name an owner (a scene object or a component): once the owner is destroyed
// the entry is skipped and dropped, so a callback never reaches a subscriber that is gone.
// invoke() calls the entries present when it began, in the order they were added; entries
// added or cleared by a callback take effect from the next invoke. Main thread only.
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/handle.hpp"

namespace mm {

class Listeners {
 public:
  using Callback = std::function<void()>;

  void add(Ref<Handleable> owner, Callback callback);
  void add(Callback callback);  // no owner: called until clear()
  // Drops every entry of this owner.
  void remove(const Handleable* owner);
  void invoke();
  void clear() { entries_.clear(); }
  // Entries whose owner is still there (or that have none).
  std::size_t size() const;
  bool empty() const { return size() == 0; }

 private:
  struct Entry {
    Ref<Handleable> owner;
    bool owned = false;
    Callback callback;
    bool alive() const { return !owned || owner.get() != nullptr; }
  };
  std::vector<Entry> entries_;
};

}  // namespace mm
