#pragma once
// Log lines as texts, for tests that check which warnings were written, not only how many.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/log.hpp"

namespace mm::test {

// The texts of the lines at `level` written since serial `since`, oldest first.
inline std::vector<std::string> log_lines(const Log& log, LogLevel level, std::uint64_t since = 0) {
  std::vector<std::string> out;
  for (auto it = log.begin_since(since); it != log.end(); ++it)
    if (it->level == level) out.push_back(it->text);
  return out;
}
using Lines = std::vector<std::string>;

}  // namespace mm::test
