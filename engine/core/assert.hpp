#pragma once
// MM_ASSERT(condition, "likely cause"): a programming mistake the engine can live through
// (a message sent with the wrong argument type, a refused re-parenting, ...).
//   debug builds    stop at once, printing file:line, the condition and the likely cause;
//   release builds  write the same as an error to the engine's log, once per place and
//                   engine, and go on.
// MM_DEBUG_ASSERT: the same stop in debug builds and nothing in release builds, for places
// that report the mistake in their own words anyway.
// The cause is evaluated only when the condition fails; it may be any text.
#include <cstdint>
#include <string_view>

namespace mm {

class Log;

// The log release builds write failed asserts to; stderr while there is none. The engine
// points it at its own log for its lifetime.
void set_assert_log(Log* log);
Log* assert_log();

namespace detail {
[[noreturn]] void assert_stop(const char* file, int line, const char* condition, std::string_view cause);
// `site` remembers whether this place has reported to the current log already.
void assert_report(const char* file, int line, const char* condition, std::string_view cause, std::uint64_t& site);
}  // namespace detail

}  // namespace mm

#ifdef NDEBUG
#define MM_ASSERT(condition, cause)                                                          \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      static std::uint64_t mm_assert_site_ = 0;                                              \
      ::mm::detail::assert_report(__FILE__, __LINE__, #condition, (cause), mm_assert_site_); \
    }                                                                                        \
  } while (false)
#define MM_DEBUG_ASSERT(condition, cause) \
  do {                                    \
    (void)sizeof((condition) ? 1 : 0);    \
  } while (false)
#else
#define MM_ASSERT(condition, cause)                                                       \
  do {                                                                                    \
    if (!(condition)) ::mm::detail::assert_stop(__FILE__, __LINE__, #condition, (cause)); \
  } while (false)
#define MM_DEBUG_ASSERT(condition, cause) MM_ASSERT(condition, cause)
#endif
