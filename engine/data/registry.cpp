/*
 * Reads, writes and runs call bindings, guards field readers and words range errors. A binding is
 * checked while it is read, so what is stored is an operation pointer with an argument of the kind
 * it takes. A plain target is resolved then too, while an "@Class" target is searched for in the
 * scene by invoke. Failed checks leave as FieldError, which the record codec prefixes with the
 * field's name.
 */
#include "engine/data/registry.hpp"

#include <cmath>

#include "engine/core/engine.hpp"

namespace mm {

TypeRegistry& TypeRegistry::get() {
  static TypeRegistry registry;
  return registry;
}

std::string Range::text() const {
  // Whole ends print without a point: "from 0 to 100000", else as JSON writes them.
  auto end = [](double x) {
    // Below 1e15 a double holds whole numbers exactly and they fit long long; 1e20 goes to the
    // JSON form.
    if (x == std::floor(x) && std::abs(x) < 1e15) return std::to_string(static_cast<long long>(x));
    return Json(x).dump();
  };
  return "from " + end(min) + " to " + end(max);
}

void range_error(const Range& r, const Json& got) {
  if (got.is_array()) throw FieldError("expected numbers " + r.text() + ", found " + json_excerpt(got));
  field_expected("a number " + r.text(), got);
}

FieldInfo& add_field(TypeInfo& type, FieldInfo field) {
  std::string name = field.name;
  // The old reader is moved into the wrapper before the field gets the wrapper, so the wrapper
  // does not call itself.
  if (field.read)
    field.read = [read = std::move(field.read)](void* self, const Json& v, const ResolveContext& ctx) {
      read_guarded([&] { read(self, v, ctx); });
    };
  return type.fields.add(std::move(name), new FieldInfo(std::move(field)), [](FieldInfo* f) { delete f; });
}

// The map points at objects owned through unique_ptr, so growth of statics_ does not move them.
const StaticInfo* TypeRegistry::find_static(std::string_view full_name) const {
  auto it = statics_by_name_.find(full_name);
  return it == statics_by_name_.end() ? nullptr : it->second;
}

// The start value is the one the variable had when add_static ran. The method is const because it
// changes those variables, not the registry.
void TypeRegistry::reset_statics() const {
  for (const auto& s : statics_) s->reset();
}

// out is assigned only after the last check, so a failed read leaves the old binding whole.
void Codec<CallBinding>::read(CallBinding& out, const Json& v, const ResolveContext& ctx) {
  if (!v.is_object() || !v.contains("target") || !v.contains("call"))
    field_expected("{\"target\": path, \"call\": \"Class.Operation\"}", v);
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it.key() != "target" && it.key() != "call" && it.key() != "arg")
      throw FieldError("unknown key '" + it.key() + "' in a call binding");
  if (!v["call"].is_string()) field_expected("\"Class.Operation\"", v["call"]);
  std::string call = v["call"].get<std::string>();
  // The first dot splits: "A.B.C" means class A, operation B.C.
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
  // A component of a derived class will do; one without a type is passed over.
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
  // Returning false ends the walk at the first match. The operation runs after the walk, so
  // changes it makes to the scene do not happen in the middle of it.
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
      // Returns straight after the call, so the loop does not touch the component list again if
      // the operation changed it.
      run_operation(*c, *b.op, b.arg);
      return true;
    }
  }
  return false;
}

void register_core_types() {
  // Must come first, as the lookup below needs Component to be registered. The empty() test keeps
  // a second call from adding "enabled" again.
  register_base_types();
  TypeInfo& component = const_cast<TypeInfo&>(*TypeTable::get().find<Component>());
  if (component.fields.empty())
    TypeBuilder<Component>(component).property("enabled", &Component::enabled, &Component::set_enabled);
}

}  // namespace mm
