#pragma once
// Generation-checked references. Every scene object and component registers in one
// process-wide table; a Ref stores (index, generation) and resolves through the table, so a
// reference to something destroyed reads as none instead of dangling. Main thread only.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace mm {

class Handleable;

// Thrown when code uses a Ref that reads as none. The engine catches it at the step or
// operation boundary, logs it with the object and the step, and goes on with the frame.
class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HandleTable {
 public:
  // Inline: every Ref reads through it, many times a frame per object.
  static HandleTable& get() {
    static HandleTable table;
    return table;
  }

  std::uint32_t add(Handleable* object, std::uint32_t* generation);
  void remove(std::uint32_t index);
  Handleable* resolve(std::uint32_t index, std::uint32_t generation) const {
    if (index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    return s.generation == generation ? s.object : nullptr;
  }
  std::size_t live_count() const { return slots_.size() - free_.size(); }

 private:
  struct Slot {
    Handleable* object = nullptr;
    std::uint32_t generation = 0;  // 0 is never a live generation: a default Ref reads as none
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

class Handleable {
 public:
  Handleable() { index_ = HandleTable::get().add(this, &generation_); }
  virtual ~Handleable() { HandleTable::get().remove(index_); }
  Handleable(const Handleable&) = delete;
  Handleable& operator=(const Handleable&) = delete;

  std::uint32_t handle_index() const { return index_; }
  std::uint32_t handle_generation() const { return generation_; }

 private:
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {
    if (object) {
      index_ = object->handle_index();
      generation_ = object->handle_generation();
    }
  }
  Ref(T& object) : Ref(&object) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(HandleTable::get().resolve(index_, generation_));
  }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &checked(); }
  T& operator*() const { return checked(); }
  void reset() { index_ = generation_ = 0; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T& checked() const {
    T* p = get();
    if (!p) throw MissingReference("a reference that reads as none was used");
    return *p;
  }
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

// Entry i of a list of references; a missing entry or one that reads as none throws
// MissingReference naming the index, like a none reference does.
template <class T>
T& entry(const std::vector<Ref<T>>& list, std::size_t i) {
  if (i >= list.size())
    throw MissingReference("entry " + std::to_string(i) + " of a list of " + std::to_string(list.size()) +
                           " is missing");
  T* p = list[i].get();
  if (!p) throw MissingReference("entry " + std::to_string(i) + " reads as none");
  return *p;
}

}  // namespace mm
