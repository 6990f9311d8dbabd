#pragma once
// Timed sequences: C++20 coroutines that wait in game time or for one frame.
//
//   Sequence PopUp() {
//     co_await wait(1.0f);        // seconds of game time; frozen while the time scale is 0
//     panel->set_active(true);
//     co_await next_frame();
//   }
//   start_sequence(PopUp());      // from a behaviour; runs at once up to its first wait
//
// A sequence ends with its last step, or when its object is deactivated or destroyed;
// disabling the behaviour alone does not end it.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace mm {

class Engine;

class Sequence {
 public:
  struct promise_type {
    Engine* engine = nullptr;
    double wake_time = 0.0;        // game time at which a wait ends
    std::uint64_t wake_frame = 0;  // frame counter at which a one-frame wait ends (0: none)
    std::uint64_t serial = 0;      // orders timelines that fall due at the same moment
    std::exception_ptr error;

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

  Handle release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

inline WaitSeconds wait(double seconds) { return {seconds}; }
inline WaitFrame next_frame() { return {}; }

}  // namespace mm
