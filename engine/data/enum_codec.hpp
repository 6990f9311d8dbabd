#pragma once
// Enumerations by name: in scene files ("alignment": "TopLeft", "kind": "tone") and in the
// scenario runner's words ("show-video"). A table lists the names of the values that have one;
// an unknown name is an error that lists the known ones.
//
//   constexpr EnumName<TexturePattern> kPatternNames[] = {{TexturePattern::Solid, "solid"}, ...};
//   constexpr EnumCodec<TexturePattern> kPatterns{kPatternNames};
//   kPatterns.read(json)  // a value, or FieldError "expected one of solid, ..., found ..."
//
// An enum that is a field type of its own specialises EnumNames with its table; Codec<E> follows.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/data/codec.hpp"

namespace mm {

template <class E>
struct EnumName {
  E value;
  const char* name;
};

template <class E>
class EnumCodec {
 public:
  constexpr EnumCodec(std::span<const EnumName<E>> names) : names_(names) {}

  // The value's name; `otherwise` for a value the table leaves out.
  constexpr const char* name(E value, const char* otherwise = "?") const {
    for (const auto& n : names_)
      if (n.value == value) return n.name;
    return otherwise;
  }
  // Names are case-sensitive.
  constexpr std::optional<E> find(std::string_view name) const {
    for (const auto& n : names_)
      if (name == n.name) return n.value;
    return std::nullopt;
  }
  // "one of a, b, c": what a reader expects, for messages.
  std::string expected() const {
    std::string s = "one of ";
    for (std::size_t i = 0; i < names_.size(); ++i) s += (i ? ", " : "") + std::string(names_[i].name);
    return s;
  }
  // A JSON text naming a value; anything else throws FieldError with the known names.
  E read(const nlohmann::json& v) const {
    if (v.is_string())
      if (auto e = find(v.get_ref<const std::string&>())) return *e;
    field_expected(expected(), v);
  }
  std::span<const EnumName<E>> names() const { return names_; }

 private:
  std::span<const EnumName<E>> names_;
};

template <class E>
struct EnumNames;  // static constexpr EnumName<E> names[] = {{E::A, "A"}, ...};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumNames<E>::names;
};

template <NamedEnum E>
constexpr EnumCodec<E> enum_codec() {
  return EnumCodec<E>(EnumNames<E>::names);
}

template <NamedEnum E>
const char* enum_name(E value) {
  return enum_codec<E>().name(value);
}

template <NamedEnum E>
struct Codec<E> {
  static const char* type_name() { return "name"; }
  static void read(E& out, const nlohmann::json& v, const ResolveContext&) { out = enum_codec<E>().read(v); }
  static nlohmann::json write(E value) { return enum_name(value); }
};

}  // namespace mm
