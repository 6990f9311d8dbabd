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

// v written as JSON as dump() writes it, except that bytes of texts that are not UTF-8 are
// written as U+FFFD instead of throwing (texts typed into a scenario or the console are not
// checked by a parser).
std::string json_dump(const nlohmann::json& v, int indent = -1);

// The byte offset of the first byte of `text` that does not belong to well-formed UTF-8, or
// npos when it is all UTF-8.
std::size_t invalid_utf8_at(std::string_view text);

// v written as JSON (as json_dump() writes it), cut to about max_chars (and a few levels) with "..." where it was cut;
// safe on values of any size and depth.
std::string json_excerpt(const nlohmann::json& v, std::size_t max_chars = 80);

}  // namespace mm
