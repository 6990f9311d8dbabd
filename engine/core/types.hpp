#pragma once
// What the engine knows of each component type: its name, its base type, how to make one,
// the operations it offers (buttons, delayed calls, the scenario runner) and the messages it
// answers. Fields — values read from and written to scene files — belong to the data module
// (engine/data/registry.hpp); a type only carries them here, by name.
//
// Types are usually registered through engine/data/registry.hpp (register_type<T> with a
// describe(TypeBuilder<T>&)). Code that has no scene files can register a type and its
// operations with this header alone:
//
//   TypeInfo& t = register_component_type<Timer, Behaviour>("Timer");
//   OperationBuilder<Timer>(t).op("Ring", &Timer::Ring);
#include <any>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/assert.hpp"
#include "engine/core/component.hpp"
#include "engine/core/strings.hpp"

namespace mm {

class SceneObject;
struct TypeInfo;

// The argument of an operation: none, one integer or one text.
using OpArg = std::variant<std::monostate, int, std::string>;
enum class OpArgKind { None, Int, Text };

struct OpInfo {
  std::string name;
  OpArgKind arg = OpArgKind::None;
  std::function<void(Component& self, const OpArg& arg)> invoke;
  const TypeInfo* owner = nullptr;
  // The member function it calls, as registered (void (C::*)(...)), so C++ callers can name
  // the operation by member pointer and have it checked against the registry.
  std::any member;
};

struct MessageInfo {
  std::string name;
  std::function<void(Component& self, const std::any& arg)> deliver;
};

// Defined by the data module: how one field is read from and written to a scene file.
struct FieldInfo;

// A type's own fields in declared order. The core names them and owns them; what they hold
// is the data module's business, so the core never needs to see inside one.
class FieldList {
  struct Entry;

 public:
  using Deleter = void (*)(FieldInfo*);

  class const_iterator {
   public:
    explicit const_iterator(std::vector<Entry>::const_iterator it) : it_(it) {}
    const FieldInfo& operator*() const { return *it_->info; }
    const FieldInfo* operator->() const { return it_->info; }
    const_iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return it_ == o.it_; }
    bool operator!=(const const_iterator& o) const { return it_ != o.it_; }

   private:
    std::vector<Entry>::const_iterator it_;
  };

  FieldList() = default;
  FieldList(const FieldList&) = delete;
  FieldList& operator=(const FieldList&) = delete;
  ~FieldList();

  const_iterator begin() const { return const_iterator(entries_.begin()); }
  const_iterator end() const { return const_iterator(entries_.end()); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const FieldInfo* find(std::string_view name) const;
  const std::string& name_at(std::size_t i) const { return entries_[i].name; }

  // The data module adds a field it made with new; `destroy` deletes it.
  FieldInfo& add(std::string name, FieldInfo* info, Deleter destroy);

 private:
  struct Entry {
    std::string name;
    FieldInfo* info;
    Deleter destroy;
  };
  std::vector<Entry> entries_;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract types and records
  bool is_record = false;                              // plain data, not a component
  FieldList fields;
  std::vector<OpInfo> ops;
  std::vector<MessageInfo> messages;

  // These look through the base types too.
  const FieldInfo* find_field(std::string_view n) const;
  const OpInfo* find_op(std::string_view n) const;
  const MessageInfo* find_message(std::string_view n) const;
  bool is_a(const TypeInfo& other) const;
  std::vector<std::string> field_names() const;
};

// Every registered type, by name and by C++ type. Main thread only.
class TypeTable {
 public:
  static TypeTable& get();

  // Adds a type, or returns the one already registered for that C++ type. Two C++ types
  // under one name is a programming error (std::logic_error).
  TypeInfo& add(std::string name, std::type_index type);
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  template <class T>
  const TypeInfo* find() const {
    return find(std::type_index(typeid(T)));
  }
  const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

  // Makes a component of a registered type; nullptr for an unknown or abstract one.
  std::unique_ptr<Component> create(const TypeInfo& type) const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  StringMap<TypeInfo*> by_name_;
  std::unordered_map<std::type_index, TypeInfo*> by_type_;
};

// Registers T under `name`, derived from Base, with no fields or operations yet: the name,
// the base and how to make one. Returns the known entry when T is registered already.
template <class T, class Base = void>
TypeInfo& register_component_type(std::string name) {
  if (const TypeInfo* known = TypeTable::get().find<T>()) return const_cast<TypeInfo&>(*known);
  TypeInfo& info = TypeTable::get().add(std::move(name), std::type_index(typeid(T)));
  if constexpr (!std::is_void_v<Base>) {
    info.base = TypeTable::get().find<Base>();
    MM_ASSERT(info.base, "the base type of " + info.name + " is registered after it: register bases first");
  }
  if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    info.create = [] { return std::unique_ptr<Component>(new T()); };
  if constexpr (!std::is_base_of_v<Component, T>) info.is_record = true;
  return info;
}

// Adds operations and messages to a type. The data module's TypeBuilder<T> is one of these
// with fields on top (Self is the builder the calls return, so calls chain).
template <class T, class Self = void>
class OperationBuilder {
  using Builder = std::conditional_t<std::is_void_v<Self>, OperationBuilder, Self>;

 public:
  explicit OperationBuilder(TypeInfo& info) : info_(info) {}

  // C may be T or one of its bases: an inherited member is registered as it is declared.
  template <class C>
  requires std::is_base_of_v<C, T> Builder& op(std::string name, void (C::*fn)()) {
    return add_op(
        std::move(name), OpArgKind::None, [fn](Component& self, const OpArg&) { (as_t(self).*fn)(); }, fn);
  }
  template <class C>
  requires std::is_base_of_v<C, T> Builder& op(std::string name, void (C::*fn)(int)) {
    return add_op(
        std::move(name), OpArgKind::Int, [fn](Component& self, const OpArg& a) { (as_t(self).*fn)(std::get<int>(a)); },
        fn);
  }
  template <class C>
  requires std::is_base_of_v<C, T> Builder& op(std::string name, void (C::*fn)(const std::string&)) {
    return add_op(
        std::move(name), OpArgKind::Text,
        [fn](Component& self, const OpArg& a) { (as_t(self).*fn)(std::get<std::string>(a)); }, fn);
  }

  // A message with an argument of type Arg. Sending it with anything else is a programming
  // error: the receiver is not called.
  template <class Arg>
  Builder& message(std::string name, void (T::*fn)(const Arg&)) {
    std::string where = info_.name + " message '" + name + "'";
    info_.messages.push_back(MessageInfo{std::move(name), [fn, where](Component& self, const std::any& a) {
                                           const Arg* arg = std::any_cast<Arg>(&a);
                                           MM_ASSERT(arg, where + " was sent an argument of another type (" +
                                                              (a.has_value() ? a.type().name() : "none") +
                                                              "): it was dropped");
                                           if (arg) (static_cast<T&>(self).*fn)(*arg);
                                         }});
    return self();
  }
  // A message without an argument ("OnDead"); whatever argument it is sent with is ignored.
  Builder& message(std::string name, void (T::*fn)()) {
    info_.messages.push_back(
        MessageInfo{std::move(name), [fn](Component& self, const std::any&) { (static_cast<T&>(self).*fn)(); }});
    return self();
  }

 protected:
  Builder& self() { return static_cast<Builder&>(*this); }
  TypeInfo& info_;

 private:
  static T& as_t(Component& c) { return static_cast<T&>(c); }
  template <class Invoke, class Member>
  Builder& add_op(std::string name, OpArgKind kind, Invoke invoke, Member member) {
    info_.ops.push_back(OpInfo{std::move(name), kind, std::move(invoke), &info_, std::any(member)});
    return self();
  }
};

// The operation registered for the member function `fn`, looked up from `type` through its
// bases; nullptr when `fn` was never registered with op().
template <class C, class Fn>
const OpInfo* find_op_for(const TypeInfo* type, Fn C::*fn) {
  for (const TypeInfo* t = type; t; t = t->base)
    for (const OpInfo& op : t->ops)
      if (auto* m = std::any_cast<Fn C::*>(&op.member); m && *m == fn) return &op;
  return nullptr;
}

// Calls an operation by name on a component; false (with a log line) when the component's
// type has no such operation or the argument kind does not fit. For names that come from data
// (buttons, scene files, the scenario runner); C++ code names the member function instead.
bool invoke_operation(Component& target, std::string_view op, const OpArg& arg);
// Runs an operation, catching what it throws and logging it against the component.
void run_operation(Component& target, const OpInfo& op, const OpArg& arg);
// Delivers a message to every component of the object whose type answers it.
// Returns the number of receivers (0 is fine: no receiver is required).
int send_message(SceneObject& object, std::string_view message, const std::any& arg = {});

// Registers the engine's own component types (Component, Behaviour) by name. Safe to call
// twice. The data module's register_core_types() adds their fields.
void register_base_types();

namespace detail {
// Logs a member function that is not a registered operation, with the place of the call;
// debug builds stop there.
void report_unregistered_op(Component& target, const char* what, const std::source_location& where);
template <class Fn, class C>
bool invoke_checked(Component& target, Fn C::*fn, OpArg arg, const std::source_location& where) {
  const OpInfo* op = find_op_for(target.type(), fn);
  if (!op) {
    report_unregistered_op(target, "invoke_operation", where);
    return false;
  }
  run_operation(target, *op, arg);
  return true;
}
}  // namespace detail

// The checked form of invoke_operation: the operation registered for that member function,
// run as the named form runs it (same log lines, same error handling). A member function that
// is not a registered operation of the target's type is a logged error, and stops debug builds.
template <class C>
bool invoke_operation(Component& target, void (C::*fn)(),
                      const std::source_location& where = std::source_location::current()) {
  return detail::invoke_checked(target, fn, {}, where);
}
template <class C>
bool invoke_operation(Component& target, void (C::*fn)(int), int arg,
                      const std::source_location& where = std::source_location::current()) {
  return detail::invoke_checked(target, fn, arg, where);
}
template <class C>
bool invoke_operation(Component& target, void (C::*fn)(const std::string&), std::string arg,
                      const std::source_location& where = std::source_location::current()) {
  return detail::invoke_checked(target, fn, std::move(arg), where);
}

}  // namespace mm
