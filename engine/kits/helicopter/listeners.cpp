/*
 * Stores callbacks in the order they were added and calls them from a copy of the list. Entries
 * whose owner is gone stay stored until the next invoke, though size() already leaves them out.
 */
#include "engine/kits/helicopter/listeners.hpp"

#include <algorithm>

namespace mm {

void Listeners::add(Ref<Handleable> owner, Callback callback) {
  if (!callback) return;
  const bool owned = owner.get() != nullptr;
  if (!owned) return;  // an owner already gone would never be called
  entries_.push_back({owner, owned, std::move(callback)});
}

void Listeners::add(Callback callback) {
  if (callback) entries_.push_back({{}, false, std::move(callback)});
}

void Listeners::remove(const Handleable* owner) {
  // The owned test keeps remove(nullptr) from dropping ownerless entries, whose handle is null
  // too.
  std::erase_if(entries_, [&](const Entry& e) { return e.owned && e.owner.get() == owner; });
}

void Listeners::invoke() {
  std::erase_if(entries_, [](const Entry& e) { return !e.alive(); });
  const std::vector<Entry> now = entries_;  // callbacks may add, remove or clear
  // Checked again here because an earlier callback may have destroyed the owner of a later entry.
  for (const Entry& e : now)
    if (e.alive()) e.callback();
}

std::size_t Listeners::size() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive(); }));
}

}  // namespace mm
