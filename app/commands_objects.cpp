/*
 * Registers the commands that act on scene objects, their components and static fields, and the
 * expectations that read them back. A target word is resolved to an object and a "Class.member"
 * word to a component and a name; the type's field, operation or static entry then reads, writes
 * or runs it. Values travel as JSON: parse_value converts the word, an entry's read stores it with
 * names resolved in the running scene, and its write yields what an expectation compares. Failures
 * of the line itself are thrown, while a value that differs goes to expect.
 */
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/command_args.hpp"
#include "app/commands_builtin.hpp"
#include "engine/core/math.hpp"
#include "engine/data/content.hpp"
#include "engine/data/field_context.hpp"
#include "engine/data/json_text.hpp"
#include "engine/data/registry.hpp"

namespace mm {

namespace {

using Json = nlohmann::json;

// Values name objects and templates as scene files do, in the scene running now.
ResolveContext scene_context(Engine& engine) { return FieldContext(content_of(engine), engine.scene()).resolver(); }

// The component a "Class.member" word names on an object, and the member's name.
struct MemberOn {
  // A reference into the object, so a MemberOn is for use inside the command that made it and must
  // not outlive the component.
  Component& component;
  std::string cls;
  std::string name;
};

MemberOn member_on(ScenarioRunner& r, SceneObject& o, arg::Member member) {
  // Braced initialisers are evaluated left to right, so component_on reads the class name before
  // it is moved out. Reordering the members of MemberOn would break this.
  return {r.component_on(o, member.cls), std::move(member.cls), std::move(member.name)};
}

// TARGET then "Class.member" on it, checked in that order.
MemberOn member_on(ScenarioRunner& r, const Token& target, const Token& member) {
  SceneObject& o = arg::target(r, target);
  return member_on(r, o, arg::member(member));
}

// Looks the name up in the component's own type, and reports the class as the scenario wrote it.
const FieldInfo& field_of(const MemberOn& m) {
  const FieldInfo* f = m.component.type()->find_field(m.name);
  if (!f) throw ScenarioError(m.cls + " has no field '" + m.name + "'");
  return *f;
}

const StaticInfo& static_field(const Token& t) {
  const StaticInfo* s = TypeRegistry::get().find_static(t.text);
  if (!s) throw ScenarioError("unknown static field '" + t.text + "'");
  return *s;
}

// Builds the JSON that `print` shows: the object's own state first, then its components with their
// registered fields.
Json describe(const SceneObject& o) {
  Json j = {{"path", o.path()},
            {"tag", o.tag()},
            {"active_self", o.active_self()},
            {"active_in_hierarchy", o.active_in_hierarchy()},
            {"position", Codec<glm::vec3>::write(o.position())},
            {"rotation", Codec<glm::quat>::write(o.rotation())},
            {"children", o.child_count()}};
  for (const auto& c : o.components()) {
    Json fields = Json::object();
    // A component without type information keeps an empty field list. The walk runs from the class
    // up through its bases, so for a name registered at two levels the base's value is written
    // last and stays.
    if (c->type())
      for (const TypeInfo* t = c->type(); t; t = t->base)
        for (const auto& f : t->fields) fields[f.name] = f.write(static_cast<const Component*>(c.get()));
    // The "components" key comes into being with the first push_back, so an object without
    // components prints without it.
    j["components"].push_back({{"type", c->type_name()}, {"fields", fields}});
  }
  return j;
}

// Registers the commands that change or print something, as opposed to the expectations in
// add_expects.
void add_actions(ScenarioRunner& runner) {
  runner.add_command("call", [](ScenarioRunner& r, const arg::Args& a) {
    const char* usage = "call TARGET Class.Operation [ARG]";
    arg::need(a, 2, 3, usage);
    MemberOn m = member_on(r, a[0], a[1]);
    // The operation decides what the third word must be: a whole number, a text, or nothing. The
    // word is checked against that before the operation runs, so a bad line has no effect.
    const OpInfo* op = m.component.type()->find_op(m.name);
    if (!op) throw ScenarioError(m.cls + " has no operation '" + m.name + "'");
    OpArg value;
    if (op->arg == OpArgKind::Int) {
      if (a.size() != 3) throw ScenarioError(a[1].text + " takes an integer argument");
      const long v = arg::whole(a[2], usage);
      // long can be wider than int. Where it has 64 bits, 3000000000 passes arg::whole but is
      // above 2147483647, and the cast below would change its value.
      if (v < INT_MIN || v > INT_MAX)
        throw ScenarioError(a[1].text + " takes a 32-bit integer (" + std::to_string(INT_MIN) + " to " +
                            std::to_string(INT_MAX) + "), found " + a[2].text);
      value = static_cast<int>(v);
    } else if (op->arg == OpArgKind::Text) {
      if (a.size() != 3) throw ScenarioError(a[1].text + " takes a text argument");
      value = a[2].text;
    } else if (a.size() == 3) {
      throw ScenarioError(a[1].text + " takes no argument");
    }
    run_operation(m.component, *op, value);
  });
  runner.add_command("set", [](ScenarioRunner& r, const arg::Args& a) {
    arg::need(a, 3, "set TARGET Component.field V");
    MemberOn m = member_on(r, a[0], a[1]);
    const FieldInfo& f = field_of(m);
    try {
      f.read(&m.component, ScenarioRunner::parse_value(a[2]), scene_context(r.engine()));
    } catch (const FieldError& e) {
      throw ScenarioError(a[1].text + ": " + e.what());
    }
  });
  runner.add_command("static set", [](ScenarioRunner& r, const arg::Args& a) {
    arg::need(a, 2, "static set Class.field V");
    const StaticInfo& s = static_field(a[0]);
    try {
      s.read(ScenarioRunner::parse_value(a[1]), scene_context(r.engine()));
    } catch (const FieldError& e) {
      throw ScenarioError(a[0].text + ": " + e.what());
    }
  });
  runner.add_command("teleport", [](ScenarioRunner& r, const arg::Args& a) {
    const char* usage = "teleport TARGET X Y Z";
    arg::need(a, 4, usage);
    SceneObject& o = arg::target(r, a[0]);
    // arg::number has already refused values beyond a float's range, so narrowing to vec3 cannot
    // give an infinite coordinate.
    o.set_position(glm::vec3(arg::number(a[1], usage), arg::number(a[2], usage), arg::number(a[3], usage)));
  });
  // A copy of a template of the content folder, or of a template file (NAME.json, relative to
  // the scenario's folder) that is a test's own and stays out of the game's content; a
  // test-only way to put an enemy in a level.
  runner.add_command("spawn", [](ScenarioRunner& r, const arg::Args& a) {
    const char* usage = "spawn TEMPLATE|FILE.json X Y Z [YAW]";
    arg::need(a, 4, 5, usage);
    const glm::vec3 at(arg::number(a[1], usage), arg::number(a[2], usage), arg::number(a[3], usage));
    // The yaw is in degrees about the y axis; without a fifth word the copy is not turned.
    const float yaw = a.size() > 4 ? static_cast<float>(arg::number(a[4], usage)) : 0.0f;
    // Checked before the content is touched, so a file template is not added when there is no
    // scene to put a copy in.
    if (!r.engine().scene()) throw ScenarioError("spawn: no scene is loaded");
    Content& content = content_of(r.engine());
    const std::string& name = a[0].text;
    std::string error;
    Template t;
    // The ending of the name picks the source: ".json" reads a file, anything else is looked up
    // among the templates already known.
    if (name.ends_with(".json")) {
      std::filesystem::path file = r.folder() / name;
      std::ifstream in(file, std::ios::binary);
      if (!in) throw ScenarioError("spawn: cannot read the template file " + file.string());
      std::stringstream text;
      text << in.rdbuf();
      auto object = parse_json_text(text.str(), file.string(), &error);
      if (!object) throw ScenarioError("spawn: " + error);
      // The template is registered under the file name without folder or ending, so
      // "foes/bat.json" becomes "bat".
      t = content.add_template(file.stem().string(), std::move(*object), &error);
    } else {
      t = content.find_template(name, &error);
    }
    // Both branches report failure as an empty template with the reason in error, so one check
    // serves them.
    if (t.empty()) throw ScenarioError("spawn: " + name + ": " + error);
    if (!r.engine().instantiate(t, at, quat_from_euler_degrees({0.0f, yaw, 0.0f})))
      throw ScenarioError("spawn: " + name + ": no copy made (see the log)");
  });
  runner.add_command("print", [](ScenarioRunner& r, const arg::Args& a) {
    arg::need(a, 1, "print TARGET");
    // Uses resolve_target, which gives null for a missing object, so `print` can say "none" where
    // require_target would end the scenario line.
    SceneObject* o = r.resolve_target(a[0].text);
    if (!o) {
      r.out() << a[0].text << ": none\n";
      return;
    }
    r.out() << json_dump(describe(*o), 2) << "\n";
  });
}

// Registers the expectations. They read the current state and hand a result, a wanted text and a
// found text to the runner's expect.
void add_expects(ScenarioRunner& runner) {
  // expect active: in the hierarchy; expect active-self: the object's own flag.
  for (bool own : {false, true}) {
    std::string name = own ? "expect active-self" : "expect active";
    // The flag and the usage are captured by value because the command runs long after this loop
    // and its variables are gone.
    runner.add_command(name, [own, usage = name + " TARGET true|false"](ScenarioRunner& r, const arg::Args& a) {
      arg::need(a, 2, usage);
      bool want = arg::boolean(a[1], usage);
      SceneObject* o = r.resolve_target(a[0].text);
      // A missing object counts as not active, so `expect active TARGET false` also holds for one
      // that has been destroyed or never existed.
      bool active = o && (own ? o->active_self() : o->active_in_hierarchy());
      const char* on = own ? "switched on" : "active";
      const char* off = own ? "switched off" : "not active";
      r.expect(active == want, a[0].text + " " + (want ? on : off), o ? (active ? on : off) : "nothing (not active)");
    });
  }
  runner.add_command("expect text", [](ScenarioRunner& r, const arg::Args& a) {
    arg::need(a, 2, "expect text TARGET \"...\"");
    SceneObject& o = arg::target(r, a[0]);
    for (const auto& c : o.components()) {
      const FieldInfo* f = c->type() ? c->type()->find_field("text") : nullptr;
      // The first component with a "text" field settles the check; later ones are not looked at.
      if (!f) continue;
      Json found = f->write(static_cast<const Component*>(c.get()));
      r.expect(found == Json(a[1].text), a[0].text + " text " + json_excerpt(Json(a[1].text), 200),
               json_excerpt(found, 200));
      return;
    }
    throw ScenarioError("object '" + o.path() + "' has no component with a text");
  });
  runner.add_command("expect field", [](ScenarioRunner& r, const arg::Args& a) {
    arg::need(a, 2, 3, "expect field [TARGET] Class.field V");
    // Counting from the end finds the member with or without a target: index 0 of two words, index
    // 1 of three.
    const Token& member = a[a.size() - 2];
    arg::Member named = arg::member(member);
    // Without a target, the first behaviour of that class.
    SceneObject& o = arg::target(r, a.size() == 3 ? a[0] : Token{"@" + named.cls});
    // The name parts are moved only now, since the "@" target above is built from the class name.
    MemberOn m = member_on(r, o, std::move(named));
    const FieldInfo& f = field_of(m);
    Json want = ScenarioRunner::parse_value(a.back());
    Json got = f.write(static_cast<const Component*>(&m.component));
    r.expect(ScenarioRunner::values_match(want, got), member.text + " = " + json_excerpt(want, 200),
             json_excerpt(got, 200));
  });
  runner.add_command("expect static", [](ScenarioRunner& r, const arg::Args& a) {
    arg::need(a, 2, "expect static Class.field V");
    const StaticInfo& s = static_field(a[0]);
    Json want = ScenarioRunner::parse_value(a[1]);
    Json got = s.write();
    r.expect(ScenarioRunner::values_match(want, got), a[0].text + " = " + json_excerpt(want, 200),
             json_excerpt(got, 200));
  });
  runner.add_command("expect position", [](ScenarioRunner& r, const arg::Args& a) {
    const char* usage = "expect position TARGET X Y Z [TOL]";
    arg::need(a, 4, 5, usage);
    SceneObject& o = arg::target(r, a[0]);
    glm::vec3 want(arg::number(a[1], usage), arg::number(a[2], usage), arg::number(a[3], usage));
    double tol = a.size() == 5 ? arg::number(a[4], usage) : 1e-4;
    glm::vec3 got = o.position();
    // Each axis is held to the tolerance by itself, so this is a box and not a distance: with TOL
    // 0.5 an offset of 0.5 on all three axes passes, though the points are about 0.87 apart.
    bool held = std::abs(got.x - want.x) <= tol && std::abs(got.y - want.y) <= tol && std::abs(got.z - want.z) <= tol;
    r.expect(held, a[0].text + " at " + Codec<glm::vec3>::write(want).dump(), Codec<glm::vec3>::write(got).dump());
  });
}

}  // namespace

void add_objects_commands(ScenarioRunner& runner) {
  add_actions(runner);
  add_expects(runner);
}

}  // namespace mm
