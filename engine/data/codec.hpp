#pragma once
// Reading and writing field values as JSON, one Codec<T> per field type. Read throws
// FieldError with what was expected; the loader adds the file, object and field.
#include <cmath>
#include <cstdint>
#include <limits>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/data/json_text.hpp"
#include "engine/data/template.hpp"

namespace mm {

class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How a field read finds what a value names: objects by path (from the scene root, or from
// a template's root inside a template) and templates by file name.
struct ResolveContext {
  std::function<SceneObject*(std::string_view path)> object;
  std::function<Template(std::string_view name)> templ;
};

std::string json_kind(const nlohmann::json& v);  // "a number", "a text", ... for messages
[[noreturn]] void field_expected(std::string_view what, const nlohmann::json& got);

// Runs a read; an exception of the JSON library (a value of an unexpected kind deep in a codec)
// comes out as a FieldError, so every caller that reports FieldErrors reports it too.
template <class F>
void read_guarded(F&& read) {
  try {
    read();
  } catch (const nlohmann::json::exception& e) {
    throw FieldError(std::string("unreadable value: ") + e.what());
  }
}

template <class T, class = void>
struct Codec;  // a field type without a codec does not compile

template <class T>
class TypeBuilder;
template <class T>
constexpr bool is_record_v = !std::is_base_of_v<Component, T> && requires(TypeBuilder<T> & b) {
  T::describe(b);
};

template <>
struct Codec<bool> {
  static const char* type_name() { return "bool"; }
  static void read(bool& out, const nlohmann::json& v, const ResolveContext&) {
    if (!v.is_boolean()) field_expected("true or false", v);
    out = v.get<bool>();
  }
  static nlohmann::json write(bool v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static const char* type_name() { return "integer"; }
  static void read(T& out, const nlohmann::json& v, const ResolveContext&) {
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
      field_expected("an integer in range", v);
    if (v.is_number_integer() || v.is_number_unsigned()) {
      auto i = v.get<std::int64_t>();
      if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
          i > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
        field_expected("an integer in range", v);
      out = static_cast<T>(i);
      return;
    }
    if (v.is_number_float()) {
      // Whole numbers written with a point; the range check first, a cast out of range is undefined.
      double d = v.get<double>();
      if (!(d >= static_cast<double>(std::numeric_limits<T>::min()) &&
            d <= static_cast<double>(std::numeric_limits<T>::max()) && std::abs(d) < 9.2e18))
        field_expected("an integer in range", v);
      if (d == static_cast<double>(static_cast<std::int64_t>(d))) {
        out = static_cast<T>(d);
        return;
      }
    }
    field_expected("an integer", v);
  }
  static nlohmann::json write(T v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static const char* type_name() { return "number"; }
  static void read(T& out, const nlohmann::json& v, const ResolveContext&) {
    if (!v.is_number()) field_expected("a number", v);
    // 1e308 is a double but no float: refused rather than loaded as infinity. The range is
    // checked on the double; converting one beyond a float is undefined.
    const double d = v.get<double>();
    if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<T>::max()))) field_expected("a finite number", v);
    out = static_cast<T>(d);
  }
  static nlohmann::json write(T v) { return v; }
};

template <>
struct Codec<std::string> {
  static const char* type_name() { return "text"; }
  static void read(std::string& out, const nlohmann::json& v, const ResolveContext&) {
    if (!v.is_string()) field_expected("a text", v);
    out = v.get<std::string>();
  }
  static nlohmann::json write(const std::string& v) { return v; }
};

template <int N>
struct VecCodec {
  using V = glm::vec<N, float, glm::defaultp>;
  static void read(V& out, const nlohmann::json& v) {
    if (!v.is_array() || v.size() != N) field_expected(std::to_string(N) + " numbers in a list", v);
    for (int i = 0; i < N; ++i) {
      if (!v[i].is_number()) field_expected(std::to_string(N) + " numbers in a list", v);
      const double x = v[i].get<double>();
      if (!(std::abs(x) <= static_cast<double>(std::numeric_limits<float>::max())))
        throw FieldError("expected " + std::to_string(N) + " finite numbers in a list, found " + json_excerpt(v));
      out[i] = static_cast<float>(x);
    }
  }
  static nlohmann::json write(const V& v) {
    auto a = nlohmann::json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
};
template <>
struct Codec<glm::vec2> {
  static const char* type_name() { return "2 numbers"; }
  static void read(glm::vec2& o, const nlohmann::json& v, const ResolveContext&) { VecCodec<2>::read(o, v); }
  static nlohmann::json write(const glm::vec2& v) { return VecCodec<2>::write(v); }
};
template <>
struct Codec<glm::vec3> {
  static const char* type_name() { return "3 numbers"; }
  static void read(glm::vec3& o, const nlohmann::json& v, const ResolveContext&) { VecCodec<3>::read(o, v); }
  static nlohmann::json write(const glm::vec3& v) { return VecCodec<3>::write(v); }
};
template <>
struct Codec<glm::vec4> {
  static const char* type_name() { return "4 numbers"; }
  static void read(glm::vec4& o, const nlohmann::json& v, const ResolveContext&) { VecCodec<4>::read(o, v); }
  static nlohmann::json write(const glm::vec4& v) { return VecCodec<4>::write(v); }
};
// Rotations are Euler degrees [x, y, z].
template <>
struct Codec<glm::quat> {
  static const char* type_name() { return "rotation (3 numbers, degrees)"; }
  static void read(glm::quat& o, const nlohmann::json& v, const ResolveContext&) {
    glm::vec3 e;
    VecCodec<3>::read(e, v);
    o = quat_from_euler_degrees(e);
  }
  static nlohmann::json write(const glm::quat& q) { return VecCodec<3>::write(euler_degrees(q)); }
};

// An object reference is its path, or null for none.
template <>
struct Codec<Ref<SceneObject>> {
  static const char* type_name() { return "object reference"; }
  static void read(Ref<SceneObject>& out, const nlohmann::json& v, const ResolveContext& ctx);
  static nlohmann::json write(const Ref<SceneObject>& r);
};

// A component reference is the path of its object ({"path": ..., "type": ...} also works);
// the first component of the field's type on that object is taken.
template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static const char* type_name() { return "component reference"; }
  static void read(Ref<T>& out, const nlohmann::json& v, const ResolveContext& ctx) {
    if (v.is_null()) {
      out.reset();
      return;
    }
    std::string path;
    if (v.is_string()) path = v.get<std::string>();
    else if (v.is_object() && v.contains("path") && v["path"].is_string()) path = v["path"].get<std::string>();
    else field_expected("an object path, {\"path\": ...} or null", v);
    SceneObject* o = ctx.object(path);
    T* c = o->get_component<T>();
    if (!c) throw FieldError("object '" + path + "' has no component of the field's type");
    out = c;
  }
  static nlohmann::json write(const Ref<T>& r) {
    T* c = r.get();
    if (!c) return nullptr;
    return c->object().path();
  }
};

template <>
struct Codec<Template> {
  static const char* type_name() { return "template name"; }
  static void read(Template& out, const nlohmann::json& v, const ResolveContext& ctx) {
    if (v.is_null()) {
      out = Template();
      return;
    }
    if (!v.is_string()) field_expected("a template name or null", v);
    out = ctx.templ(v.get<std::string>());
  }
  static nlohmann::json write(const Template& t) {
    if (t.empty()) return nullptr;
    return t.name();
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static const char* type_name() { return "list"; }
  static void read(std::vector<T>& out, const nlohmann::json& v, const ResolveContext& ctx) {
    if (!v.is_array()) field_expected("a list", v);
    std::vector<T> items(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      try {
        Codec<T>::read(items[i], v[i], ctx);
      } catch (const FieldError& e) {
        throw FieldError("entry " + std::to_string(i) + ": " + e.what());
      }
    }
    out = std::move(items);
  }
  static nlohmann::json write(const std::vector<T>& items) {
    auto a = nlohmann::json::array();
    for (const auto& i : items) a.push_back(Codec<T>::write(i));
    return a;
  }
};

// Plain data records (not components) describe their fields with a static describe(TypeBuilder<T>&);
// their codec is in registry.hpp.
}  // namespace mm
