#pragma once
// Enumerations in scene files are their names: "alignment": "TopLeft". Specialise EnumNames
// with the names in the enum's own order; a Codec follows.
#include <array>
#include <string>
#include <type_traits>

#include "engine/data/codec.hpp"

namespace mm {

template <class E>
struct EnumNames;  // static constexpr std::array<const char*, N> names = {...};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

template <class E>
const char* enum_name(E value) {
  auto i = static_cast<std::size_t>(value);
  return i < EnumNames<E>::names.size() ? EnumNames<E>::names[i] : "?";
}

template <NamedEnum E>
struct Codec<E> {
  static const char* type_name() { return "name"; }
  static void read(E& out, const nlohmann::json& v, const ResolveContext&) {
    if (v.is_string()) {
      const auto& names = EnumNames<E>::names;
      for (std::size_t i = 0; i < names.size(); ++i)
        if (v.get<std::string>() == names[i]) {
          out = static_cast<E>(i);
          return;
        }
    }
    std::string choices;
    for (const char* n : EnumNames<E>::names) {
      if (!choices.empty()) choices += ", ";
      choices += n;
    }
    field_expected("one of " + choices, v);
  }
  static nlohmann::json write(E value) { return enum_name(value); }
};

}  // namespace mm
