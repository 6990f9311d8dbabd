#pragma once
// A JSON object with known keys, as scene files and the records in them are written: a key
// the reader does not know is an error naming it and the keys that are known, and a value of
// the wrong kind is an error naming its key and what was expected.
//
//   JsonObject o(v, "a mesh", kMeshKeys);            // throws at the first unknown key
//   MeshShape shape = o.read_required("shape", kShapes);  // an EnumCodec<MeshShape>
//   o.read("size", size);                           // by Codec<T>; false when absent
//
// Each key is taken once: one lookup says whether it is there and gives its value, and the
// errors of what is done with the value are prefixed with the key.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/data/codec.hpp"
#include "engine/data/enum_codec.hpp"

namespace mm {

// A FieldError about one key of an object. what() reads on its own ("volume: expected 0 to 1,
// found 2"); a loader that puts the key into a location of its own uses key() and problem().
class KeyError : public FieldError {
 public:
  KeyError(std::string key, std::string problem, const std::string& message)
      : FieldError(message), key_(std::move(key)), problem_(std::move(problem)) {}
  KeyError(std::string key, std::string problem) : KeyError(key, problem, key + ": " + problem) {}
  const std::string& key() const { return key_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string key_;
  std::string problem_;
};

class JsonObject {
 public:
  // `what` names the object in messages ("a sound recipe"); `keys` are all it may have, and
  // `noun` is what they are called there ("field", "key"). Throws FieldError when `v` is not an
  // object and KeyError at the first unknown key. `v` and `keys` must outlive the reader.
  JsonObject(const nlohmann::json& v, std::string what, std::span<const char* const> keys, std::string noun = "field");

  // A record field that is null for none or an object: empty for null. Anything else is a
  // FieldError "expected <what> <layout> or null" (layout: how it is written, {"shape": ...}).
  static std::optional<JsonObject> or_null(const nlohmann::json& v, std::string what, std::string_view layout,
                                           std::span<const char* const> keys);

  // The value of a key, or null when the object leaves it out. Taking a key twice, or one
  // that is not among the keys, is a mistake in the reader (std::logic_error).
  const nlohmann::json* take(std::string_view key);
  // A key that must be there: KeyError "key: expected <expected>, found nothing" when absent.
  const nlohmann::json& take_required(std::string_view key, std::string_view expected);

  // Reads a key through Codec<T>; false (out untouched) when absent.
  template <class T>
  bool read(std::string_view key, T& out, const ResolveContext& ctx = {}) {
    return with(key, [&](const nlohmann::json& v) { Codec<T>::read(out, v, ctx); });
  }
  // Reads a name of an enum value; false (out untouched) when absent.
  template <class E>
  bool read(std::string_view key, E& out, const EnumCodec<E>& names) {
    return with(key, [&](const nlohmann::json& v) { out = names.read(v); });
  }
  // The value a required key names: KeyError with the known names when absent or unknown.
  template <class E>
  E read_required(std::string_view key, const EnumCodec<E>& names) {
    return with_required(key, names.expected(), [&](const nlohmann::json& v) { return names.read(v); });
  }
  // Runs fn(value) when the key is there; false when absent. A FieldError from fn comes out
  // as a KeyError naming the key.
  template <class F>
  bool with(std::string_view key, F&& fn) {
    const nlohmann::json* v = take(key);
    if (!v) return false;
    about(key, [&] { fn(*v); });
    return true;
  }
  // Returns fn(value) of a key that must be there.
  template <class F>
  decltype(auto) with_required(std::string_view key, std::string_view expected, F&& fn) {
    const nlohmann::json& v = take_required(key, expected);
    return about(key, [&]() -> decltype(auto) { return fn(v); });
  }

  // For a check across keys, after they are read: KeyError naming `key`.
  [[noreturn]] void fail(std::string_view key, std::string problem) const;
  // Runs fn(); a FieldError from it comes out as a KeyError naming `key` (in front of the
  // key a nested record's error names).
  template <class F>
  static decltype(auto) about(std::string_view key, F&& fn) {
    try {
      return fn();
    } catch (const FieldError& e) {
      throw KeyError(std::string(key), e.what());
    }
  }

  const nlohmann::json& json() const { return *v_; }
  // "a, b, c" for messages.
  std::string known_keys() const;

 private:
  const nlohmann::json* v_;
  std::string what_;
  std::span<const char* const> keys_;
  std::string noun_;
  std::uint64_t taken_ = 0;  // bit i: keys_[i] was taken
};

// Numbers with a range, for records whose values have limits. FieldError "expected 1 to 20000,
// found 0" / "expected a whole number 0 to 16, found 2.5".
double number_in(const nlohmann::json& v, double low, double high);
int whole_in(const nlohmann::json& v, int low, int high);

}  // namespace mm
