/*
 * Checks a JSON object against a fixed key list, then hands out its values one key at a time. The
 * constructor rejects unknown keys before any value is read, and the other readers go through
 * take(), which records each key in a bit mask. Wrong data raises FieldError or KeyError, while a
 * mistake in the reading code raises std::logic_error.
 */
#include "engine/data/json_object.hpp"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/data/json_text.hpp"

namespace mm {

JsonObject::JsonObject(const nlohmann::json& v, std::string what, std::span<const char* const> keys, std::string noun)
    : v_(&v), what_(std::move(what)), keys_(keys), noun_(std::move(noun)) {
  // taken_ has 64 bits, one per key; a larger index would make the shift in take() undefined.
  if (keys_.size() > 64) throw std::logic_error("JsonObject: more than 64 keys for " + what_);
  if (!v.is_object()) field_expected(what_, v);
  for (auto it = v.begin(); it != v.end(); ++it) {
    bool known = false;
    for (const char* k : keys_) known = known || it.key() == k;
    if (!known) {
      const std::string list = " of " + what_ + " (" + noun_ + "s: " + known_keys() + ")";
      throw KeyError(it.key(), "unknown " + noun_ + list, "unknown " + noun_ + " '" + it.key() + "'" + list);
    }
  }
}

std::optional<JsonObject> JsonObject::or_null(const nlohmann::json& v, std::string what, std::string_view layout,
                                              std::span<const char* const> keys) {
  if (v.is_null()) return std::nullopt;
  if (!v.is_object()) field_expected(what + " " + std::string(layout) + " or null", v);
  return JsonObject(v, std::move(what), keys);
}

const nlohmann::json* JsonObject::take(std::string_view key) {
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (key != keys_[i]) continue;
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (taken_ & bit) throw std::logic_error("JsonObject: '" + std::string(key) + "' of " + what_ + " taken twice");
    // Marked before the lookup, so an absent key counts as taken too. A key present with the value
    // null yields a pointer to that JSON null, not nullptr.
    taken_ |= bit;
    auto it = v_->find(key);
    return it == v_->end() ? nullptr : &*it;
  }
  throw std::logic_error("JsonObject: '" + std::string(key) + "' is not a key of " + what_);
}

const nlohmann::json& JsonObject::take_required(std::string_view key, std::string_view expected) {
  const nlohmann::json* v = take(key);
  if (!v) fail(key, "expected " + std::string(expected) + ", found nothing");
  return *v;
}

void JsonObject::fail(std::string_view key, std::string problem) const {
  throw KeyError(std::string(key), std::move(problem));
}

std::string JsonObject::known_keys() const {
  std::string s;
  for (std::size_t i = 0; i < keys_.size(); ++i) s += (i ? ", " : "") + std::string(keys_[i]);
  return s;
}

double number_in(const nlohmann::json& v, double low, double high) {
  if (!v.is_number()) field_expected("a number", v);
  const double d = v.get<double>();
  // Written as a negated range test so that NaN, which fails both comparisons, is rejected.
  if (!(d >= low && d <= high))
    throw FieldError(fmt::format("expected {} to {}, found {}", low, high, json_excerpt(v)));
  return d;
}

int whole_in(const nlohmann::json& v, int low, int high) {
  // The type test comes first, so 2.0, stored as a float, is refused. Comparing as double before
  // get<int>() stops 3000000000 from being narrowed into a value that seems in range.
  if (!v.is_number_integer() || v.get<double>() < low || v.get<double>() > high)
    throw FieldError(fmt::format("expected a whole number {} to {}, found {}", low, high, json_excerpt(v)));
  return v.get<int>();
}

}  // namespace mm
