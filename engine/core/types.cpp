/*
 * Registers component types by name and by C++ type, and uses those descriptions to create
 * components, call operations and deliver messages by name. Lookups start at a component's own
 * type and climb the base links, so a derived entry hides a base entry of the same name. Standard
 * exceptions thrown by an operation or a message handler are logged with the object's path and do
 * not reach the caller.
 */
#include "engine/core/types.hpp"

#include <stdexcept>

#include "engine/core/behaviour.hpp"
#include "engine/core/engine.hpp"

namespace mm {

// --- fields ---

FieldList::~FieldList() {
  // The list owns its infos, and each goes back to the deleter it was added with.
  for (auto& e : entries_) e.destroy(e.info);
}

const FieldInfo* FieldList::find(std::string_view name) const {
  for (const auto& e : entries_)
    if (e.name == name) return e.info;
  return nullptr;
}

// Entries hold pointers, so the returned reference stays valid as the list grows. Repeated names
// are not rejected; find() returns the earliest.
FieldInfo& FieldList::add(std::string name, FieldInfo* info, Deleter destroy) {
  entries_.push_back(Entry{std::move(name), info, destroy});
  return *info;
}

// --- types ---

namespace {
template <class Info>
const Info* find_in(const TypeInfo* t, std::vector<Info> TypeInfo::*list, std::string_view n) {
  for (; t; t = t->base)
    for (const auto& i : t->*list)
      if (i.name == n) return &i;
  return nullptr;
}
}  // namespace

const FieldInfo* TypeInfo::find_field(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (const FieldInfo* f = t->fields.find(n)) return f;
  return nullptr;
}
const OpInfo* TypeInfo::find_op(std::string_view n) const { return find_in(this, &TypeInfo::ops, n); }
const MessageInfo* TypeInfo::find_message(std::string_view n) const { return find_in(this, &TypeInfo::messages, n); }

bool TypeInfo::is_a(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

std::vector<std::string> TypeInfo::field_names() const {
  std::vector<std::string> names;
  // Own fields come first, then each base's; a name declared at two levels is listed twice.
  for (const TypeInfo* t = this; t; t = t->base)
    for (std::size_t i = 0; i < t->fields.size(); ++i) names.push_back(t->fields.name_at(i));
  return names;
}

TypeTable& TypeTable::get() {
  // Built on the first call, so registrations made during static initialisation can already use
  // it.
  static TypeTable table;
  return table;
}

TypeInfo& TypeTable::add(std::string name, std::type_index type) {
  // Checked before anything is stored, so a name clash leaves the table unchanged. The same name
  // with the same type passes on to the next check.
  if (auto it = by_name_.find(name); it != by_name_.end() && it->second->type != type)
    throw std::logic_error("two types registered under the name " + name);
  // A type registered again under another name also ends here, and that second name is not added.
  if (auto it = by_type_.find(type); it != by_type_.end()) return *it->second;  // registered twice: keep the first
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(name);
  info->type = type;
  TypeInfo* raw = info.get();
  // The infos live behind unique_ptr, so the raw pointers in both maps survive growth of types_.
  types_.push_back(std::move(info));
  by_name_[raw->name] = raw;
  by_type_[type] = raw;
  return *raw;
}

const TypeInfo* TypeTable::find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

const TypeInfo* TypeTable::find(std::type_index type) const {
  auto it = by_type_.find(type);
  return it == by_type_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> TypeTable::create(const TypeInfo& type) const {
  // A type without a factory gives null, which callers must handle.
  if (!type.create) return nullptr;
  auto c = type.create();
  c->type_ = &type;
  return c;
}

void register_base_types() {
  register_component_type<Component>("Component");
  register_component_type<Behaviour, Component>("Behaviour");
}

// --- calls and messages ---

void run_operation(Component& target, const OpInfo& op, const OpArg& arg) {
  try {
    op.invoke(target, arg);
  } catch (const std::exception& e) {
    target.engine().log().errorf("{}: {}.{}: {}", target.object().path(), target.type_name(), op.name, e.what());
  }
}

bool invoke_operation(Component& target, std::string_view name, const OpArg& arg) {
  const TypeInfo* type = target.type();
  // A component with no type info is reported like one that lacks the operation.
  const OpInfo* op = type ? type->find_op(name) : nullptr;
  Log& log = target.engine().log();
  if (!op) {
    log.errorf("{}: {} has no operation '{}'", target.object().path(), target.type_name(), name);
    return false;
  }
  // An operation without an argument accepts whatever is passed. Otherwise the held type must
  // match exactly: the text "3" is refused for an integer operation, not converted.
  bool fits = (op->arg == OpArgKind::None) || (op->arg == OpArgKind::Int && std::holds_alternative<int>(arg)) ||
              (op->arg == OpArgKind::Text && std::holds_alternative<std::string>(arg));
  if (!fits) {
    log.errorf("{}: {}.{} takes {}", target.object().path(), target.type_name(), name,
               op->arg == OpArgKind::Int ? "an integer" : "a text");
    return false;
  }
  run_operation(target, *op, arg);
  // True means the operation was called, even if it threw and the error was logged.
  return true;
}

void detail::report_unregistered_op(Component& target, const char* what, const std::source_location& where) {
  target.engine().log().errorf("{}: {}.{}: the member function given is not a registered operation of {} ({}:{})",
                               target.object().path(), target.type_name(), what, target.type_name(), where.file_name(),
                               where.line());
#ifndef NDEBUG
  // Builds without NDEBUG stop here; the others carry on after the log line.
  detail::assert_stop(where.file_name(), static_cast<int>(where.line()),
                      "the member function is a registered operation",
                      "it has no op(\"Name\", &Class::Member) in its class's describe, or the object's type is not "
                      "registered");
#endif
}

int send_message(SceneObject& object, std::string_view message, const std::any& arg) {
  int receivers = 0;
  // A receiver may add components; walk a snapshot of handles so none is visited stale.
  std::vector<Ref<Component>> targets;
  // Components added by a receiver are not in the snapshot and miss this message.
  for (const auto& c : object.components()) targets.emplace_back(c.get());
  for (const auto& ref : targets) {
    Component* c = ref.get();
    // The handle is empty if an earlier receiver caused this component to be destroyed.
    if (!c || !c->type()) continue;
    const MessageInfo* m = c->type()->find_message(message);
    if (!m) continue;
    // Counted before delivery, so a receiver that throws still counts: two handlers, one of them
    // failing, return 2. The loop then goes on to the next component.
    ++receivers;
    try {
      m->deliver(*c, arg);
    } catch (const std::exception& e) {
      c->engine().log().errorf("{}: {} message '{}': {}", object.path(), c->type_name(), message, e.what());
    }
  }
  return receivers;
}

}  // namespace mm
