#pragma once
// The debug log: information, warning and error lines. Lines go to stderr (unless muted) and
// are kept in memory so tests and the scenario runner can read what was written.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace mm {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
  std::uint64_t serial;  // counts every line ever written, so readers can keep a cursor
};

class Log {
 public:
  void write(LogLevel level, std::string text);
  void info(std::string text) { write(LogLevel::Info, std::move(text)); }
  void warning(std::string text) { write(LogLevel::Warning, std::move(text)); }
  void error(std::string text) { write(LogLevel::Error, std::move(text)); }

  template <class... A>
  void infof(fmt::format_string<A...> f, A&&... a) {
    info(fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A>
  void warningf(fmt::format_string<A...> f, A&&... a) {
    warning(fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A>
  void errorf(fmt::format_string<A...> f, A&&... a) {
    error(fmt::format(f, std::forward<A>(a)...));
  }

  // Lines with serial >= since, oldest first (only the last `capacity` lines are kept).
  std::deque<LogLine>::const_iterator begin_since(std::uint64_t since) const;
  std::deque<LogLine>::const_iterator end() const { return lines_.end(); }
  std::uint64_t next_serial() const { return next_serial_; }
  std::size_t count(LogLevel level) const;

  void set_echo(bool echo) { echo_ = echo; }
  void set_capacity(std::size_t lines) { capacity_ = lines; }

 private:
  std::deque<LogLine> lines_;
  std::uint64_t next_serial_ = 0;
  std::size_t capacity_ = 10000;
  bool echo_ = true;
};

const char* to_string(LogLevel level);

}  // namespace mm
