#pragma once
// Internal to engine/store: the in-memory form of stored values.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace mm::store_detail {

enum class Kind : std::uint8_t { integer = 0, real = 1 };

// Floats are kept (and written) as their bit pattern, so -0, denormals and NaN payloads
// round-trip exactly; a REAL column would turn -0 into 0 and NaN into NULL.
struct Entry {
  Kind kind = Kind::integer;
  std::int32_t bits = 0;
  friend bool operator==(const Entry&, const Entry&) = default;
};

// Transparent hash so lookups by std::string_view do not build a std::string.
struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

using EntryMap = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;
using Warn = std::function<void(const std::string&)>;

}  // namespace mm::store_detail
