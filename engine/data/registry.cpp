#include "engine/data/registry.hpp"

#include "engine/core/engine.hpp"

namespace mm {

namespace {
template <class Info>
const Info* find_in(const TypeInfo* t, std::vector<Info> TypeInfo::*list, std::string_view n) {
  for (; t; t = t->base)
    for (const auto& i : t->*list)
      if (i.name == n) return &i;
  return nullptr;
}
}  // namespace

const FieldInfo* TypeInfo::find_field(std::string_view n) const { return find_in(this, &TypeInfo::fields, n); }
const OpInfo* TypeInfo::find_op(std::string_view n) const { return find_in(this, &TypeInfo::ops, n); }
const MessageInfo* TypeInfo::find_message(std::string_view n) const {
  return find_in(this, &TypeInfo::messages, n);
}

bool TypeInfo::is_a(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

std::vector<std::string> TypeInfo::field_names() const {
  std::vector<std::string> names;
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& f : t->fields) names.push_back(f.name);
  return names;
}

TypeRegistry& TypeRegistry::get() {
  static TypeRegistry registry;
  return registry;
}

TypeInfo& TypeRegistry::add(std::string name, std::type_index type) {
  if (auto it = by_name_.find(name); it != by_name_.end() && it->second->type != type)
    throw std::logic_error("two types registered under the name " + name);
  if (auto it = by_type_.find(type); it != by_type_.end()) return *it->second;  // registered twice: keep the first
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(name);
  info->type = type;
  TypeInfo* raw = info.get();
  types_.push_back(std::move(info));
  by_name_[raw->name] = raw;
  by_type_[type] = raw;
  return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
  auto it = by_type_.find(type);
  return it == by_type_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> TypeRegistry::create(const TypeInfo& type) const {
  if (!type.create) return nullptr;
  auto c = type.create();
  c->type_ = &type;
  return c;
}

const StaticInfo* TypeRegistry::find_static(std::string_view full_name) const {
  auto it = statics_by_name_.find(full_name);
  return it == statics_by_name_.end() ? nullptr : it->second;
}

void TypeRegistry::reset_statics() const {
  for (const auto& s : statics_) s->reset();
}

void run_operation(Component& target, const OpInfo& op, const OpArg& arg) {
  try {
    op.invoke(target, arg);
  } catch (const std::exception& e) {
    target.engine().log().errorf("{}: {}.{}: {}", target.object().path(), target.type_name(), op.name, e.what());
  }
}

bool invoke_operation(Component& target, std::string_view name, const OpArg& arg) {
  const TypeInfo* type = target.type();
  const OpInfo* op = type ? type->find_op(name) : nullptr;
  Log& log = target.engine().log();
  if (!op) {
    log.errorf("{}: {} has no operation '{}'", target.object().path(), target.type_name(), name);
    return false;
  }
  bool fits = (op->arg == OpArgKind::None) || (op->arg == OpArgKind::Int && std::holds_alternative<int>(arg)) ||
              (op->arg == OpArgKind::Text && std::holds_alternative<std::string>(arg));
  if (!fits) {
    log.errorf("{}: {}.{} takes {}", target.object().path(), target.type_name(), name,
               op->arg == OpArgKind::Int ? "an integer" : "a text");
    return false;
  }
  run_operation(target, *op, arg);
  return true;
}

int send_message(SceneObject& object, std::string_view message, const std::any& arg) {
  int receivers = 0;
  // A receiver may add components; walk a snapshot of handles so none is visited stale.
  std::vector<Ref<Component>> targets;
  for (const auto& c : object.components()) targets.emplace_back(c.get());
  for (const auto& ref : targets) {
    Component* c = ref.get();
    if (!c || !c->type()) continue;
    const MessageInfo* m = c->type()->find_message(message);
    if (!m) continue;
    ++receivers;
    try {
      m->deliver(*c, arg);
    } catch (const std::exception& e) {
      c->engine().log().errorf("{}: {} message '{}': {}", object.path(), c->type_name(), message, e.what());
    }
  }
  return receivers;
}

void Codec<CallBinding>::read(CallBinding& out, const Json& v, const ResolveContext& ctx) {
  if (!v.is_object() || !v.contains("target") || !v.contains("call"))
    field_expected("{\"target\": path, \"call\": \"Class.Operation\"}", v);
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it.key() != "target" && it.key() != "call" && it.key() != "arg")
      throw FieldError("unknown key '" + it.key() + "' in a call binding");
  if (!v["call"].is_string()) field_expected("\"Class.Operation\"", v["call"]);
  std::string call = v["call"].get<std::string>();
  auto dot = call.find('.');
  if (dot == std::string::npos) throw FieldError("call '" + call + "' is not of the form Class.Operation");
  const TypeInfo* type = TypeRegistry::get().find(std::string_view(call).substr(0, dot));
  if (!type) throw FieldError("call '" + call + "': unknown class");
  const OpInfo* op = type->find_op(std::string_view(call).substr(dot + 1));
  if (!op) throw FieldError("call '" + call + "': " + type->name + " has no such operation");
  OpArg arg;
  const Json& a = v.contains("arg") ? v["arg"] : Json();
  switch (op->arg) {
    case OpArgKind::None:
      if (!a.is_null()) throw FieldError("call '" + call + "' takes no argument");
      break;
    case OpArgKind::Int:
      if (!a.is_number_integer()) throw FieldError("call '" + call + "' takes an integer \"arg\"");
      arg = a.get<int>();
      break;
    case OpArgKind::Text:
      if (!a.is_string()) throw FieldError("call '" + call + "' takes a text \"arg\"");
      arg = a.get<std::string>();
      break;
  }
  if (v["target"].is_string() && v["target"].get<std::string>().starts_with("@")) {
    if (v["target"].get<std::string>() != "@" + type->name)
      throw FieldError("call '" + call + "': a target found when it runs must be \"@" + type->name + "\"");
    out = CallBinding{{}, op, std::move(arg), std::move(call), true};
    return;
  }
  Ref<SceneObject> target;
  Codec<Ref<SceneObject>>::read(target, v["target"], ctx);
  if (!target) throw FieldError("call '" + call + "' has no target");
  bool carries = false;
  for (const auto& c : target->components())
    if (c->type() && c->type()->is_a(*type)) carries = true;
  if (!carries) throw FieldError("call '" + call + "': target '" + target->path() + "' has no " + type->name);
  out = CallBinding{target, op, std::move(arg), std::move(call)};
}

Json Codec<CallBinding>::write(const CallBinding& b) {
  Json target = b.find_at_call ? Json("@" + b.op->owner->name) : Codec<Ref<SceneObject>>::write(b.target);
  Json o = {{"target", target}, {"call", b.call}};
  if (auto* i = std::get_if<int>(&b.arg)) o["arg"] = *i;
  if (auto* s = std::get_if<std::string>(&b.arg)) o["arg"] = *s;
  return o;
}

bool invoke(const CallBinding& b, Scene& scene) {
  if (!b.find_at_call) return invoke(b);
  if (!b.op) return false;
  Component* found = nullptr;
  scene.walk([&](SceneObject& o) {
    if (!o.active_in_hierarchy()) return true;
    for (const auto& c : o.components())
      if (c->type() && c->type()->is_a(*b.op->owner) && c->live()) {
        found = c.get();
        return false;
      }
    return true;
  });
  if (!found) {
    scene.engine().log().warningf("{}: no live {} in the scene", b.call, b.op->owner->name);
    return false;
  }
  run_operation(*found, *b.op, b.arg);
  return true;
}

bool invoke(const CallBinding& b) {
  SceneObject* target = b.target.get();
  if (!target || !b.op) return false;
  for (const auto& c : target->components()) {
    if (c->type() && c->type()->is_a(*b.op->owner)) {
      run_operation(*c, *b.op, b.arg);
      return true;
    }
  }
  return false;
}

void register_core_types() {
  TypeInfo& component = register_type<Component>("Component");
  if (component.fields.empty())
    TypeBuilder<Component>(component).property("enabled", &Component::enabled, &Component::set_enabled);
  register_type<Behaviour, Component>("Behaviour");
}

}  // namespace mm
