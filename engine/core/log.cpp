/*
 * Appends lines to a bounded queue in memory and answers questions by scanning it, so count()
 * covers just the lines still kept.
 */
#include "engine/core/log.hpp"

#include <algorithm>
#include <cstdio>

namespace mm {

const char* to_string(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::write(LogLevel level, std::string text) {
  if (echo_) std::fprintf(stderr, "[%s] %s\n", to_string(level), text.c_str());
  lines_.push_back({level, std::move(text), next_serial_++});
  while (lines_.size() > capacity_) lines_.pop_front();
}

std::deque<LogLine>::const_iterator Log::begin_since(std::uint64_t since) const {
  // Serials rise from front to back: a cursor older than the kept lines yields the oldest one, and
  // next_serial() yields end().
  return std::find_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.serial >= since; });
}

std::size_t Log::count(LogLevel level) const {
  return static_cast<std::size_t>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace mm
