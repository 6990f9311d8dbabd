#pragma once
// The type registry: every component class describes itself once, next to its code — its
// fields (for scene files and the scenario runner), its operations (for buttons, delayed
// calls and the runner), the messages it answers and its game-wide static fields.
//
//   void VehicleTransformControl::describe(TypeBuilder<VehicleTransformControl>& t) {
//     t.field("Robot", &VehicleTransformControl::Robot);
//     t.op("CarActive", &VehicleTransformControl::CarActive);
//     t.static_field("Instance", &VehicleTransformControl::Instance);
//   }
//   register_type<VehicleTransformControl>("VehicleTransformControl");
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/assert.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/types.hpp"
#include "engine/data/codec.hpp"

namespace mm {

using Json = nlohmann::json;

// How one field is read from and written to a scene file. The core's TypeInfo carries these
// by name (TypeInfo::fields, find_field); only this module looks inside.
struct FieldInfo {
  std::string name;
  std::string type_name;  // for messages: "float", "object reference", ...
  std::function<void(void* self, const Json& value, const ResolveContext& ctx)> read;
  std::function<Json(const void* self)> write;
  // For reference fields: the object referred to (entry `index` of a list; -1 for a single
  // reference), or null. Empty for other fields.
  std::function<SceneObject*(const void* self, int index)> object_at;
};

// The values a number field takes, both ends included.
struct Range {
  double min;
  double max;
  std::string text() const;  // "from 0 to 100"
};
// Whether a decoded value is in range, for numbers and each number of a vector.
template <class F, class = void>
struct RangeCheck {
  static constexpr bool value = false;
};
[[noreturn]] void range_error(const Range& r, const Json& got);
template <class F>
struct RangeCheck<F, std::enable_if_t<std::is_arithmetic_v<F> && !std::is_same_v<F, bool>>> {
  static constexpr bool value = true;
  // Compared in the field's own type: a float field takes 0.0001 when its range starts there.
  static void check(F v, const Range& r, const Json& got) {
    if (v < static_cast<F>(r.min) || v > static_cast<F>(r.max)) range_error(r, got);
  }
};
template <int N>
struct RangeCheck<glm::vec<N, float, glm::defaultp>> {
  static constexpr bool value = true;
  static void check(const glm::vec<N, float, glm::defaultp>& v, const Range& r, const Json& got) {
    for (int i = 0; i < N; ++i)
      if (v[i] < static_cast<float>(r.min) || v[i] > static_cast<float>(r.max)) range_error(r, got);
  }
};

// Adds a field to a type's list; the list owns it from then on.
FieldInfo& add_field(TypeInfo& type, FieldInfo field);

// Which field types refer to scene objects, and how to reach the object.
template <class F>
struct ObjectOf {
  static constexpr bool value = false;
};
template <>
struct ObjectOf<Ref<SceneObject>> {
  static constexpr bool value = true;
  static SceneObject* get(const Ref<SceneObject>& r, int index) { return index < 0 ? r.get() : nullptr; }
};
template <class T>
requires std::is_base_of_v<Component, T>
struct ObjectOf<Ref<T>> {
  static constexpr bool value = true;
  static SceneObject* get(const Ref<T>& r, int index) {
    T* c = index < 0 ? r.get() : nullptr;
    return c ? &c->object() : nullptr;
  }
};
template <class T>
requires ObjectOf<T>::value struct ObjectOf<std::vector<T>> {
  static constexpr bool value = true;
  static SceneObject* get(const std::vector<T>& v, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= v.size()) return nullptr;
    return ObjectOf<T>::get(v[static_cast<std::size_t>(index)], -1);
  }
};

struct StaticInfo {
  std::string name;  // "Class.field"
  std::string type_name;
  std::function<void(const Json& value, const ResolveContext& ctx)> read;
  std::function<Json()> write;
  std::function<void()> reset;     // back to its start value (tests; a fresh run)
  const void* variable = nullptr;  // what it reads and writes, to tell a second registration
};

// The type registry as scene files see it: the core's types (TypeTable: by name and by C++
// type, creation) and the game-wide static fields, which are read and written as JSON.
class TypeRegistry {
 public:
  static TypeRegistry& get();

  TypeInfo& add(std::string name, std::type_index type) { return TypeTable::get().add(std::move(name), type); }
  const TypeInfo* find(std::string_view name) const { return TypeTable::get().find(name); }
  const TypeInfo* find(std::type_index type) const { return TypeTable::get().find(type); }
  template <class T>
  const TypeInfo* find() const {
    return TypeTable::get().find<T>();
  }
  const std::vector<std::unique_ptr<TypeInfo>>& types() const { return TypeTable::get().types(); }

  // Makes a component of a registered type; nullptr for an unknown or abstract one.
  std::unique_ptr<Component> create(const TypeInfo& type) const { return TypeTable::get().create(type); }

  // Game-wide static fields, by "Class.field". They are listed apart from the types because
  // a static may be declared before its class has a behaviour registered. Registering the
  // same variable again is fine; another variable under a known name is a programming error
  // (the first one is kept).
  template <class F>
  void add_static(std::string full_name, F* variable) {
    if (const StaticInfo* known = find_static(full_name)) {
      MM_ASSERT(known->variable == variable,
                "the static field " + full_name + " is registered twice, for two different variables");
      return;
    }
    F start = *variable;
    statics_.push_back(std::make_unique<StaticInfo>(StaticInfo{
        std::move(full_name), Codec<F>::type_name(),
        [variable](const Json& v, const ResolveContext& ctx) {
          read_guarded([&] { Codec<F>::read(*variable, v, ctx); });
        },
        [variable]() { return Codec<F>::write(*variable); }, [variable, start]() { *variable = start; }, variable}));
    statics_by_name_[statics_.back()->name] = statics_.back().get();
  }
  const StaticInfo* find_static(std::string_view full_name) const;
  // Every static field, in the order registered.
  const std::vector<std::unique_ptr<StaticInfo>>& statics() const { return statics_; }
  // Resets every game-wide static field to its start value.
  void reset_statics() const;

 private:
  std::vector<std::unique_ptr<StaticInfo>> statics_;
  StringMap<StaticInfo*> statics_by_name_;
};

// Field accessors get components as Component* and records as themselves.
template <class T>
T* self_of(void* p) {
  if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(static_cast<Component*>(p));
  else return static_cast<T*>(p);
}
template <class T>
const T* self_of(const void* p) {
  if constexpr (std::is_base_of_v<Component, T>) return static_cast<const T*>(static_cast<const Component*>(p));
  else return static_cast<const T*>(p);
}

// How a class describes itself: fields here, operations and messages from the core's
// OperationBuilder, statics in the registry.
template <class T>
class TypeBuilder : public OperationBuilder<T, TypeBuilder<T>> {
  using OperationBuilder<T, TypeBuilder<T>>::info_;

 public:
  explicit TypeBuilder(TypeInfo& info) : OperationBuilder<T, TypeBuilder<T>>(info) {}

  template <class F>
  TypeBuilder& field(std::string name, F T::*member) {
    FieldInfo& f =
        add_field(info_, FieldInfo{std::move(name),
                                   Codec<F>::type_name(),
                                   [member](void* self, const Json& v, const ResolveContext& ctx) {
                                     Codec<F>::read(self_of<T>(self)->*member, v, ctx);
                                   },
                                   [member](const void* self) { return Codec<F>::write(self_of<T>(self)->*member); },
                                   {}});
    if constexpr (ObjectOf<F>::value)
      f.object_at = [member](const void* self, int index) {
        return ObjectOf<F>::get(self_of<T>(self)->*member, index);
      };
    return *this;
  }

  // A number field (or each number of a vector field) that takes only values in `range`; a
  // value outside it is refused when read, naming the range.
  template <class F>
  TypeBuilder& field(std::string name, F T::*member, Range range) {
    static_assert(RangeCheck<F>::value, "a range applies to number and vector fields");
    add_field(info_, FieldInfo{std::move(name),
                               std::string(Codec<F>::type_name()) + " " + range.text(),
                               [member, range](void* self, const Json& v, const ResolveContext& ctx) {
                                 F value{};
                                 Codec<F>::read(value, v, ctx);
                                 RangeCheck<F>::check(value, range, v);
                                 self_of<T>(self)->*member = value;
                               },
                               [member](const void* self) { return Codec<F>::write(self_of<T>(self)->*member); },
                               {}});
    return *this;
  }
  // A field read and written through the class's own accessors (so hooks run).
  template <class F>
  TypeBuilder& property(std::string name, F (T::*getter)() const, void (T::*setter)(F)) {
    using V = std::remove_cvref_t<F>;
    add_field(info_, FieldInfo{std::move(name),
                               Codec<V>::type_name(),
                               [setter](void* self, const Json& v, const ResolveContext& ctx) {
                                 V value{};
                                 Codec<V>::read(value, v, ctx);
                                 (self_of<T>(self)->*setter)(value);
                               },
                               [getter](const void* self) { return Codec<V>::write((self_of<T>(self)->*getter)()); },
                               {}});
    return *this;
  }

  template <class F>
  TypeBuilder& static_field(const std::string& name, F* variable) {
    TypeRegistry::get().add_static(info_.name + "." + name, variable);
    return *this;
  }
};

// Registers T under `name`, derived from Base (its fields, operations and messages are T's
// too). T::describe(TypeBuilder<T>&) adds T's own entries when it exists.
template <class T, class Base = void>
TypeInfo& register_type(std::string name) {
  if (const TypeInfo* known = TypeTable::get().find<T>()) return const_cast<TypeInfo&>(*known);  // registered before
  TypeInfo& info = register_component_type<T, Base>(std::move(name));
  if constexpr (requires(TypeBuilder<T> & b) { T::describe(b); }) {
    TypeBuilder<T> builder(info);
    T::describe(builder);
  }
  return info;
}

// Registers the engine's own component types (Component, Behaviour) with their fields. Safe
// to call twice.
void register_core_types();

}  // namespace mm

namespace mm {

// Records: a JSON object with the fields the record describes.
template <class T>
struct Codec<T, std::enable_if_t<is_record_v<T>>> {
  static const char* type_name() { return "record"; }
  static void read(T& out, const Json& v, const ResolveContext& ctx) {
    const TypeInfo* info = TypeRegistry::get().find<T>();
    if (!info) throw FieldError("record type is not registered");
    if (!v.is_object()) field_expected("an object with the record's fields", v);
    for (auto it = v.begin(); it != v.end(); ++it) {
      const FieldInfo* f = info->find_field(it.key());
      if (!f) throw FieldError("unknown field '" + it.key() + "' of " + info->name);
      try {
        f->read(&out, it.value(), ctx);
      } catch (const FieldError& e) {
        throw FieldError(it.key() + ": " + e.what());
      }
    }
  }
  static Json write(const T& r) {
    Json o = Json::object();
    if (const TypeInfo* info = TypeRegistry::get().find<T>())
      for (const TypeInfo* t = info; t; t = t->base)
        for (const auto& f : t->fields) o[f.name] = f.write(&r);
    return o;
  }
};

// A button's click binding: {"target": "Path/To/Object", "call": "Class.Operation", "arg": 3}.
// Checked when read: the class and operation exist, the argument fits, the target carries
// a component of that class. A target "@Class" (the class of the call) names no object: the
// first live behaviour of that class in the scene is found when the binding runs, so a
// template's buttons can reach behaviours outside the template.
struct CallBinding {
  Ref<SceneObject> target;
  const OpInfo* op = nullptr;
  OpArg arg;
  std::string call;           // "Class.Operation", as written
  bool find_at_call = false;  // target "@Class"
};
template <>
struct Codec<CallBinding> {
  static const char* type_name() { return "call binding"; }
  static void read(CallBinding& out, const Json& v, const ResolveContext& ctx);
  static Json write(const CallBinding& b);
};
// Runs the bound operation on the first component of its class on the target; false when
// the target reads as none. A "@Class" binding needs the scene to look in.
bool invoke(const CallBinding& binding);
bool invoke(const CallBinding& binding, Scene& scene);

}  // namespace mm
