#pragma once
// Reading JSON text that people write: every parser failure (bad syntax, a number too large
// for a double, nesting too deep to walk safely) comes back as a message with the line, never
// as an exception or a stack overflow. Short excerpts of values for error messages.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace mm {

// Deeper lists and objects than this are refused: copying, printing and comparing values
// recurse once per level.
inline constexpr int kMaxJsonDepth = 256;

// The value in text, or nullopt with *error set to "<label>: not valid JSON: line N[, column C]:
// <what>" (or "<label>: line N: lists and objects nested deeper than ..." for too deep).
std::optional<nlohmann::json> parse_json_text(std::string_view text, const std::string& label, std::string* error,
                                              int max_depth = kMaxJsonDepth);

// v written as JSON (as dump() writes it), cut to about max_chars (and a few levels) with "..." where it was cut;
// safe on values of any size and depth.
std::string json_excerpt(const nlohmann::json& v, std::size_t max_chars = 80);

}  // namespace mm
