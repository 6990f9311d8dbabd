/*
 * Supports the field codecs with error texts and the object reference codec. The text of
 * json_kind() ends the message that field_expected() throws, so a failed read says what was found.
 */
#include "engine/data/codec.hpp"

#include "engine/data/json_text.hpp"

namespace mm {

// Worded to follow "found": [1, 2] gives "a list of 2", so a wrong length shows without printing
// the list.
std::string json_kind(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "the integer " + json_excerpt(v);
    case nlohmann::json::value_t::number_float: return "the number " + json_excerpt(v);
    case nlohmann::json::value_t::string: return "the text " + json_excerpt(v);
    case nlohmann::json::value_t::array: return "a list of " + std::to_string(v.size());
    case nlohmann::json::value_t::object: return "an object";
    default: return "an unreadable value";
  }
}

void field_expected(std::string_view what, const nlohmann::json& got) {
  throw FieldError("expected " + std::string(what) + ", found " + json_kind(got));
}

void Codec<Ref<SceneObject>>::read(Ref<SceneObject>& out, const nlohmann::json& v, const ResolveContext& ctx) {
  if (v.is_null()) {
    out.reset();
    return;
  }
  // field_expected() never returns, so get<std::string>() below runs only on a text.
  if (!v.is_string()) field_expected("an object path or null", v);
  out = ctx.object(v.get<std::string>());
}

nlohmann::json Codec<Ref<SceneObject>>::write(const Ref<SceneObject>& r) {
  // A reference with no object is written as null, which read() turns back into an empty one.
  SceneObject* o = r.get();
  if (!o) return nullptr;
  return o->path();
}

}  // namespace mm
