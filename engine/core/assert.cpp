/*
 * Holds the log that failed assertions go to and writes their messages: assert_stop prints and
 * ends the program, while assert_report logs an error and returns.
 */
#include "engine/core/assert.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "engine/core/log.hpp"

namespace mm {

namespace {
Log* g_log = nullptr;
// Bumped with every new log, so each place reports once to each engine.
std::uint64_t g_epoch = 1;
}  // namespace

void set_assert_log(Log* log) {
  // Not owned: whoever sets a log must clear it before the log dies.
  g_log = log;
  ++g_epoch;
}

Log* assert_log() { return g_log; }

namespace detail {

void assert_stop(const char* file, int line, const char* condition, std::string_view cause) {
  std::string text = fmt::format("{}:{}: assertion failed: {}\n  likely cause: {}", file, line, condition, cause);
  std::fprintf(stderr, "%s\n", text.c_str());
  // std::abort need not flush open streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

void assert_report(const char* file, int line, const char* condition, std::string_view cause, std::uint64_t& site) {
  // Sites start at 0 and the epoch at 1, so a first failure gets through; after a new log makes it
  // 2, a site holding 1 reports again.
  if (site == g_epoch) return;
  site = g_epoch;
  std::string text = fmt::format("{}:{}: assertion failed: {} (likely cause: {})", file, line, condition, cause);
  if (g_log) g_log->error(text);
  else std::fprintf(stderr, "[error] %s\n", text.c_str());
}

}  // namespace detail
}  // namespace mm
