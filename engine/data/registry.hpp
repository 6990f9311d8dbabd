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

#include "engine/core/behaviour.hpp"
#include "engine/core/scene.hpp"
#include "engine/data/codec.hpp"

namespace mm {

using Json = nlohmann::json;

// The argument of an operation: none, one integer or one text.
using OpArg = std::variant<std::monostate, int, std::string>;
enum class OpArgKind { None, Int, Text };

struct FieldInfo {
  std::string name;
  std::string type_name;  // for messages: "float", "object reference", ...
  std::function<void(void* self, const Json& value, const ResolveContext& ctx)> read;
  std::function<Json(const void* self)> write;
  // For reference fields: the object referred to (entry `index` of a list; -1 for a single
  // reference), or null. Empty for other fields.
  std::function<SceneObject*(const void* self, int index)> object_at;
};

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
  requires ObjectOf<T>::value
struct ObjectOf<std::vector<T>> {
  static constexpr bool value = true;
  static SceneObject* get(const std::vector<T>& v, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= v.size()) return nullptr;
    return ObjectOf<T>::get(v[static_cast<std::size_t>(index)], -1);
  }
};

struct OpInfo {
  std::string name;
  OpArgKind arg = OpArgKind::None;
  std::function<void(Component& self, const OpArg& arg)> invoke;
  const struct TypeInfo* owner = nullptr;
};

struct MessageInfo {
  std::string name;
  std::function<void(Component& self, const std::any& arg)> deliver;
};

struct StaticInfo {
  std::string name;  // "Class.field"
  std::string type_name;
  std::function<void(const Json& value, const ResolveContext& ctx)> read;
  std::function<Json()> write;
  std::function<void()> reset;  // back to its start value (tests; a fresh run)
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract types and records
  bool is_record = false;                               // plain data, not a component
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::vector<MessageInfo> messages;

  // These look through the base types too.
  const FieldInfo* find_field(std::string_view n) const;
  const OpInfo* find_op(std::string_view n) const;
  const MessageInfo* find_message(std::string_view n) const;
  bool is_a(const TypeInfo& other) const;
  std::vector<std::string> field_names() const;
};

class TypeRegistry {
 public:
  static TypeRegistry& get();

  TypeInfo& add(std::string name, std::type_index type);
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  template <class T>
  const TypeInfo* find() const { return find(std::type_index(typeid(T))); }
  const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

  // Makes a component of a registered type; nullptr for an unknown or abstract one.
  std::unique_ptr<Component> create(const TypeInfo& type) const;

  // Game-wide static fields, by "Class.field". They are listed apart from the types because
  // a static may be declared before its class has a behaviour registered.
  template <class F>
  void add_static(std::string full_name, F* variable) {
    if (find_static(full_name)) return;  // registered twice: keep the first
    F start = *variable;
    statics_.push_back(std::make_unique<StaticInfo>(StaticInfo{
        std::move(full_name), Codec<F>::type_name(),
        [variable](const Json& v, const ResolveContext& ctx) { Codec<F>::read(*variable, v, ctx); },
        [variable]() { return Codec<F>::write(*variable); },
        [variable, start]() { *variable = start; }}));
    statics_by_name_[statics_.back()->name] = statics_.back().get();
  }
  const StaticInfo* find_static(std::string_view full_name) const;
  // Resets every game-wide static field to its start value.
  void reset_statics() const;

 private:
  std::vector<std::unique_ptr<StaticInfo>> statics_;
  StringMap<StaticInfo*> statics_by_name_;
  std::vector<std::unique_ptr<TypeInfo>> types_;
  StringMap<TypeInfo*> by_name_;
  std::unordered_map<std::type_index, TypeInfo*> by_type_;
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

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class F>
  TypeBuilder& field(std::string name, F T::*member) {
    info_.fields.push_back(FieldInfo{
        std::move(name), Codec<F>::type_name(),
        [member](void* self, const Json& v, const ResolveContext& ctx) {
          Codec<F>::read(self_of<T>(self)->*member, v, ctx);
        },
        [member](const void* self) { return Codec<F>::write(self_of<T>(self)->*member); }, {}});
    if constexpr (ObjectOf<F>::value)
      info_.fields.back().object_at = [member](const void* self, int index) {
        return ObjectOf<F>::get(self_of<T>(self)->*member, index);
      };
    return *this;
  }

  // A field read and written through the class's own accessors (so hooks run).
  template <class F>
  TypeBuilder& property(std::string name, F (T::*getter)() const, void (T::*setter)(F)) {
    info_.fields.push_back(FieldInfo{
        std::move(name), Codec<std::remove_cvref_t<F>>::type_name(),
        [setter](void* self, const Json& v, const ResolveContext& ctx) {
          std::remove_cvref_t<F> value{};
          Codec<std::remove_cvref_t<F>>::read(value, v, ctx);
          (self_of<T>(self)->*setter)(value);
        },
        [getter](const void* self) { return Codec<std::remove_cvref_t<F>>::write((self_of<T>(self)->*getter)()); },
        {}});
    return *this;
  }

  TypeBuilder& op(std::string name, void (T::*fn)()) {
    info_.ops.push_back(OpInfo{std::move(name), OpArgKind::None,
                               [fn](Component& self, const OpArg&) { (static_cast<T&>(self).*fn)(); },
                               &info_});
    return *this;
  }
  TypeBuilder& op(std::string name, void (T::*fn)(int)) {
    info_.ops.push_back(OpInfo{std::move(name), OpArgKind::Int,
                               [fn](Component& self, const OpArg& a) {
                                 (static_cast<T&>(self).*fn)(std::get<int>(a));
                               },
                               &info_});
    return *this;
  }
  TypeBuilder& op(std::string name, void (T::*fn)(const std::string&)) {
    info_.ops.push_back(OpInfo{std::move(name), OpArgKind::Text,
                               [fn](Component& self, const OpArg& a) {
                                 (static_cast<T&>(self).*fn)(std::get<std::string>(a));
                               },
                               &info_});
    return *this;
  }

  template <class Arg>
  TypeBuilder& message(std::string name, void (T::*fn)(const Arg&)) {
    info_.messages.push_back(MessageInfo{std::move(name), [fn](Component& self, const std::any& a) {
                                           if (const Arg* arg = std::any_cast<Arg>(&a))
                                             (static_cast<T&>(self).*fn)(*arg);
                                         }});
    return *this;
  }

  template <class F>
  TypeBuilder& static_field(const std::string& name, F* variable) {
    TypeRegistry::get().add_static(info_.name + "." + name, variable);
    return *this;
  }

 private:
  TypeInfo& info_;
};

// Registers T under `name`, derived from Base (its fields, operations and messages are T's
// too). T::describe(TypeBuilder<T>&) adds T's own entries when it exists.
template <class T, class Base = void>
TypeInfo& register_type(std::string name) {
  if (const TypeInfo* known = TypeRegistry::get().find<T>()) return const_cast<TypeInfo&>(*known);  // registered before
  TypeInfo& info = TypeRegistry::get().add(std::move(name), std::type_index(typeid(T)));
  if constexpr (!std::is_void_v<Base>) info.base = TypeRegistry::get().find<Base>();
  if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                std::is_default_constructible_v<T>)
    info.create = [] { return std::unique_ptr<Component>(new T()); };
  if constexpr (!std::is_base_of_v<Component, T>) info.is_record = true;
  if constexpr (requires(TypeBuilder<T>& b) { T::describe(b); }) {
    TypeBuilder<T> builder(info);
    T::describe(builder);
  }
  return info;
}

// Calls an operation by name on a component; false (with a log line) when the component's
// type has no such operation or the argument kind does not fit.
bool invoke_operation(Component& target, std::string_view op, const OpArg& arg);
// Runs an operation, catching what it throws and logging it against the component.
void run_operation(Component& target, const OpInfo& op, const OpArg& arg);
// Delivers a message to every component of the object whose type answers it.
// Returns the number of receivers (0 is fine: no receiver is required).
int send_message(SceneObject& object, std::string_view message, const std::any& arg = {});

// Registers the engine's own component types (Component, Behaviour). Safe to call twice.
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
  std::string call;  // "Class.Operation", as written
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
