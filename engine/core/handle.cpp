/*
 * Fills and empties slots, last freed first, raising the generation at both, so older pairs stop
 * matching: a new slot goes from 0 to 1, to 2 when removed, to 3 when reused.
 */
#include "engine/core/handle.hpp"

namespace mm {

std::uint32_t HandleTable::add(Handleable* object, std::uint32_t* generation) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& s = slots_[index];
  s.object = object;
  if (++s.generation == 0) s.generation = 1;  // wrapped: skip the "none" generation
  *generation = s.generation;
  return index;
}

void HandleTable::remove(std::uint32_t index) {
  Slot& s = slots_[index];
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(index);
}

}  // namespace mm
