#include "app/scenario.hpp"

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/data/content.hpp"
#include "engine/data/registry.hpp"
#include "engine/store/store.hpp"

namespace mm {

using Json = nlohmann::json;

std::vector<Token> tokenize(std::string_view line, std::string* error) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (c == '#') break;
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '\\' && i < line.size()) {
          char e = line[i++];
          t.text += e == 'n' ? '\n' : e;
        } else if (d == '"') {
          closed = true;
          break;
        } else {
          t.text += d;
        }
      }
      if (!closed) {
        *error = "a quoted text is not closed";
        return {};
      }
    } else if (c == '[' || c == '{') {
      // A JSON value runs to its matching bracket.
      int depth = 0;
      std::size_t start = i;
      bool in_string = false;
      for (; i < line.size(); ++i) {
        char d = line[i];
        if (in_string) {
          if (d == '\\') ++i;
          else if (d == '"') in_string = false;
          continue;
        }
        if (d == '"') in_string = true;
        else if (d == '[' || d == '{') ++depth;
        else if (d == ']' || d == '}') {
          if (--depth == 0) {
            ++i;
            break;
          }
        }
      }
      t.text = std::string(line.substr(start, i - start));
    } else {
      std::size_t start = i;
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      t.text = std::string(line.substr(start, i - start));
    }
    out.push_back(std::move(t));
  }
  return out;
}

ScenarioRunner::ScenarioRunner(Engine& engine, Store& store, std::ostream& out)
    : engine_(engine), store_(store), out_(out) {
  log_cursor_ = engine_.log().next_serial();
  add_builtin_commands();
}

void ScenarioRunner::add_command(std::string name, Command command) { commands_[std::move(name)] = std::move(command); }

std::string ScenarioRunner::where() const { return file_ + ":" + std::to_string(line_); }

int ScenarioRunner::run_file(const std::filesystem::path& file) {
  file_ = file.string();
  std::ifstream in(file);
  bool stopped = false;
  if (!in) {
    out_ << file_ << ": cannot be opened\n";
    stopped = true;
  }
  std::string text;
  line_ = 0;
  while (!stopped && std::getline(in, text)) {
    ++line_;
    try {
      execute(text);
    } catch (const ScenarioError& e) {
      out_ << where() << ": error: " << e.what() << "\n";
      stopped = true;
    }
    if (engine_.quit_requested()) break;
  }
  out_ << "scenarios: " << passed_ << " passed, " << failed_ << " failed\n";
  return (stopped || failed_ > 0) ? 1 : 0;
}

void ScenarioRunner::execute(std::string_view line) {
  std::string error;
  Args words = tokenize(line, &error);
  if (!error.empty()) throw ScenarioError(error);
  if (words.empty()) return;
  std::string name = words[0].text;
  std::size_t skip = 1;
  if ((name == "expect" || name == "store" || name == "static") && words.size() > 1) {
    name += " " + words[1].text;
    skip = 2;
  }
  auto it = commands_.find(name);
  if (it == commands_.end()) throw ScenarioError("unknown command '" + name + "'");
  Args args(words.begin() + static_cast<long>(skip), words.end());
  it->second(*this, args);
}

Json ScenarioRunner::parse_value(const Token& t) {
  if (t.quoted) return t.text;
  const std::string& s = t.text;
  if (s == "true") return true;
  if (s == "false") return false;
  if (s == "none") return nullptr;
  if (!s.empty() && (s[0] == '[' || s[0] == '{')) {
    try {
      return Json::parse(s);
    } catch (const Json::parse_error&) {
      throw ScenarioError("'" + s + "' is not a valid list or object");
    }
  }
  char* end = nullptr;
  long long i = std::strtoll(s.c_str(), &end, 10);
  if (!s.empty() && *end == '\0') return i;
  double d = std::strtod(s.c_str(), &end);
  if (!s.empty() && *end == '\0') return d;
  return s;  // a bare word is a text
}

bool ScenarioRunner::values_match(const Json& e, const Json& f, double tol) {
  if (e.is_number() && f.is_number()) return std::abs(e.get<double>() - f.get<double>()) <= tol;
  if (e.is_array() && f.is_array()) {
    if (e.size() != f.size()) return false;
    for (std::size_t i = 0; i < e.size(); ++i)
      if (!values_match(e[i], f[i], tol)) return false;
    return true;
  }
  if (e.is_object() && f.is_object()) {
    // An expected object names the members that must match; others are not compared.
    for (auto it = e.begin(); it != e.end(); ++it)
      if (!f.contains(it.key()) || !values_match(it.value(), f[it.key()], tol)) return false;
    return true;
  }
  return e == f;
}

void ScenarioRunner::expect(bool held, const std::string& what_expected, const std::string& what_found) {
  if (held) {
    ++passed_;
    return;
  }
  ++failed_;
  out_ << where() << ": expected " << what_expected << ", found " << what_found << "\n";
}

void ScenarioRunner::run_frames(long count) {
  for (long i = 0; i < count && !engine_.quit_requested(); ++i) {
    if (screen_.before_frame) screen_.before_frame();
    if (engine_.quit_requested()) break;  // the window was closed
    engine_.frame(frame_time_);
  }
}

glm::ivec2 ScenarioRunner::screen_size() const {
  if (screen_.size) {
    glm::ivec2 s = screen_.size();
    if (s.x > 0 && s.y > 0) return s;
  }
  return kHeadlessScreen;
}

Component* ScenarioRunner::first_behaviour_of(const TypeInfo& type) const {
  Scene* scene = engine_.scene();
  if (!scene) return nullptr;
  Component* first_any = nullptr;
  Component* first_active = nullptr;
  scene->walk([&](SceneObject& o) {
    for (const auto& c : o.components()) {
      if (!c->type() || !c->type()->is_a(type)) continue;
      if (!first_any) first_any = c.get();
      if (o.active_in_hierarchy()) {
        first_active = c.get();
        return false;
      }
    }
    return true;
  });
  return first_active ? first_active : first_any;
}

SceneObject* ScenarioRunner::resolve_target(std::string_view target) {
  Scene* scene = engine_.scene();
  if (target.empty()) throw ScenarioError("a target is missing");
  if (target[0] != '@') return scene ? scene->find_path(target) : nullptr;
  std::string_view rest = target.substr(1);
  auto dot = rest.find('.');
  std::string_view class_name = rest.substr(0, dot);
  const TypeInfo* type = TypeRegistry::get().find(class_name);
  if (!type) throw ScenarioError("unknown class '" + std::string(class_name) + "' in target " + std::string(target));
  Component* c = first_behaviour_of(*type);
  if (dot == std::string_view::npos) return c ? &c->object() : nullptr;
  std::string_view field = rest.substr(dot + 1);
  int index = -1;
  if (auto br = field.find('['); br != std::string_view::npos) {
    if (field.back() != ']') throw ScenarioError("malformed index in target " + std::string(target));
    index = std::atoi(std::string(field.substr(br + 1, field.size() - br - 2)).c_str());
    field = field.substr(0, br);
  }
  const FieldInfo* f = type->find_field(field);
  if (!f) throw ScenarioError(type->name + " has no field '" + std::string(field) + "'");
  if (!f->object_at) throw ScenarioError(type->name + "." + std::string(field) + " is not a reference");
  if (!c) return nullptr;
  return f->object_at(static_cast<const Component*>(c), index);
}

SceneObject* ScenarioRunner::require_target(std::string_view target) {
  SceneObject* o = resolve_target(target);
  if (!o) throw ScenarioError("target " + std::string(target) + " refers to nothing");
  return o;
}

Component& ScenarioRunner::component_on(SceneObject& object, std::string_view class_name) {
  const TypeInfo* type = TypeRegistry::get().find(class_name);
  if (!type) throw ScenarioError("unknown class '" + std::string(class_name) + "'");
  for (const auto& c : object.components())
    if (c->type() && c->type()->is_a(*type)) return *c;
  throw ScenarioError("object '" + object.path() + "' has no " + type->name);
}

namespace {

void need(const ScenarioRunner::Args& a, std::size_t min, std::size_t max, const char* usage) {
  if (a.size() < min || a.size() > max) throw ScenarioError(std::string("usage: ") + usage);
}

std::pair<std::string, std::string> split_member(const std::string& s) {
  auto dot = s.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == s.size())
    throw ScenarioError("'" + s + "' is not of the form Class.member");
  return {s.substr(0, dot), s.substr(dot + 1)};
}

double number(const Token& t, const char* what) {
  char* end = nullptr;
  double d = std::strtod(t.text.c_str(), &end);
  if (t.quoted || t.text.empty() || *end != '\0') throw ScenarioError(std::string(what) + ": '" + t.text + "' is not a number");
  return d;
}

long whole(const Token& t, const char* what) {
  char* end = nullptr;
  long v = std::strtol(t.text.c_str(), &end, 10);
  if (t.quoted || t.text.empty() || *end != '\0') throw ScenarioError(std::string(what) + ": '" + t.text + "' is not a whole number");
  return v;
}

ResolveContext scene_context(Engine& engine) {
  ResolveContext ctx;
  ctx.object = [&engine](std::string_view path) -> SceneObject* {
    SceneObject* o = engine.scene() ? engine.scene()->find_path(path) : nullptr;
    if (!o) throw FieldError("no object at path '" + std::string(path) + "'");
    return o;
  };
  ctx.templ = [&engine](std::string_view name) -> Template {
    std::string error;
    Template t = engine.content().find_template(name, &error);
    if (t.empty()) throw FieldError(error);
    return t;
  };
  return ctx;
}

std::string show(const Json& v) { return v.dump(); }

}  // namespace

void ScenarioRunner::add_builtin_commands() {
  add_command("seed", [](ScenarioRunner& r, const Args& a) {
    need(a, 1, 1, "seed N");
    r.engine().random().reseed(static_cast<std::uint64_t>(whole(a[0], "seed")));
  });
  add_command("frame-time", [](ScenarioRunner& r, const Args& a) {
    need(a, 1, 1, "frame-time SECONDS");
    double s = number(a[0], "frame-time");
    if (s <= 0) throw ScenarioError("frame-time must be above 0");
    r.frame_time_ = s;
  });
  add_command("store set-int", [](ScenarioRunner& r, const Args& a) {
    need(a, 2, 2, "store set-int KEY V");
    r.store().set_int(a[0].text, static_cast<std::int32_t>(whole(a[1], "store set-int")));
  });
  add_command("store set-float", [](ScenarioRunner& r, const Args& a) {
    need(a, 2, 2, "store set-float KEY V");
    r.store().set_float(a[0].text, static_cast<float>(number(a[1], "store set-float")));
  });
  add_command("static set", [](ScenarioRunner& r, const Args& a) {
    need(a, 2, 2, "static set Class.field V");
    const StaticInfo* s = TypeRegistry::get().find_static(a[0].text);
    if (!s) throw ScenarioError("unknown static field '" + a[0].text + "'");
    try {
      s->read(parse_value(a[1]), scene_context(r.engine()));
    } catch (const FieldError& e) {
      throw ScenarioError(a[0].text + ": " + e.what());
    }
  });
  add_command("load", [](ScenarioRunner& r, const Args& a) {
    need(a, 1, 1, "load SCENE");
    r.engine().load_scene(a[0].text);
  });
  add_command("frames", [](ScenarioRunner& r, const Args& a) {
    need(a, 1, 1, "frames N");
    long n = whole(a[0], "frames");
    if (n < 0) throw ScenarioError("frames: N must not be negative");
    r.run_frames(n);
  });
  add_command("seconds", [](ScenarioRunner& r, const Args& a) {
    need(a, 1, 1, "seconds S");
    double s = number(a[0], "seconds");
    if (s < 0) throw ScenarioError("seconds: S must not be negative");
    r.run_frames(static_cast<long>(std::ceil(s / r.frame_time() - 1e-6)));
  });
  add_command("call", [](ScenarioRunner& r, const Args& a) {
    need(a, 2, 3, "call TARGET Class.Operation [ARG]");
    SceneObject& o = *r.require_target(a[0].text);
    auto [cls, op_name] = split_member(a[1].text);
    Component& c = r.component_on(o, cls);
    const OpInfo* op = c.type()->find_op(op_name);
    if (!op) throw ScenarioError(cls + " has no operation '" + op_name + "'");
    OpArg arg;
    if (op->arg == OpArgKind::Int) {
      if (a.size() != 3) throw ScenarioError(a[1].text + " takes an integer argument");
      arg = static_cast<int>(whole(a[2], "call"));
    } else if (op->arg == OpArgKind::Text) {
      if (a.size() != 3) throw ScenarioError(a[1].text + " takes a text argument");
      arg = a[2].text;
    } else if (a.size() == 3) {
      throw ScenarioError(a[1].text + " takes no argument");
    }
    run_operation(c, *op, arg);
  });
  add_command("set", [](ScenarioRunner& r, const Args& a) {
    need(a, 3, 3, "set TARGET Component.field V");
    SceneObject& o = *r.require_target(a[0].text);
    auto [cls, field] = split_member(a[1].text);
    Component& c = r.component_on(o, cls);
    const FieldInfo* f = c.type()->find_field(field);
    if (!f) throw ScenarioError(cls + " has no field '" + field + "'");
    try {
      f->read(static_cast<Component*>(&c), parse_value(a[2]), scene_context(r.engine()));
    } catch (const FieldError& e) {
      throw ScenarioError(a[1].text + ": " + e.what());
    }
  });
  add_command("teleport", [](ScenarioRunner& r, const Args& a) {
    need(a, 4, 4, "teleport TARGET X Y Z");
    SceneObject& o = *r.require_target(a[0].text);
    o.set_position(glm::vec3(number(a[1], "x"), number(a[2], "y"), number(a[3], "z")));
  });
  add_command("print", [](ScenarioRunner& r, const Args& a) {
    need(a, 1, 1, "print TARGET");
    SceneObject* o = r.resolve_target(a[0].text);
    if (!o) {
      r.out() << a[0].text << ": none\n";
      return;
    }
    Json j = {{"path", o->path()},
              {"tag", o->tag()},
              {"active_self", o->active_self()},
              {"active_in_hierarchy", o->active_in_hierarchy()},
              {"position", Codec<glm::vec3>::write(o->position())},
              {"rotation", Codec<glm::quat>::write(o->rotation())},
              {"children", o->child_count()}};
    for (const auto& c : o->components()) {
      Json fields = Json::object();
      if (c->type())
        for (const TypeInfo* t = c->type(); t; t = t->base)
          for (const auto& f : t->fields) fields[f.name] = f.write(static_cast<const Component*>(c.get()));
      j["components"].push_back({{"type", c->type_name()}, {"fields", fields}});
    }
    r.out() << j.dump(2) << "\n";
  });

  // --- expectations ---
  // expect active: in the hierarchy; expect active-self: the object's own flag.
  for (bool own : {false, true}) {
    std::string name = own ? "expect active-self" : "expect active";
    add_command(name, [own, name](ScenarioRunner& r, const Args& a) {
      need(a, 2, 2, (name + " TARGET true|false").c_str());
      Json want = parse_value(a[1]);
      if (!want.is_boolean()) throw ScenarioError(name + " takes true or false");
      SceneObject* o = r.resolve_target(a[0].text);
      bool active = o && (own ? o->active_self() : o->active_in_hierarchy());
      const char* on = own ? "switched on" : "active";
      const char* off = own ? "switched off" : "not active";
      r.expect(active == want.get<bool>(), a[0].text + " " + (want.get<bool>() ? on : off),
               o ? (active ? on : off) : "nothing (not active)");
    });
  }
  add_command("expect text", [](ScenarioRunner& r, const Args& a) {
    need(a, 2, 2, "expect text TARGET \"...\"");
    SceneObject& o = *r.require_target(a[0].text);
    for (const auto& c : o.components()) {
      const FieldInfo* f = c->type() ? c->type()->find_field("text") : nullptr;
      if (!f) continue;
      Json found = f->write(static_cast<const Component*>(c.get()));
      r.expect(found == Json(a[1].text), a[0].text + " text " + show(Json(a[1].text)), show(found));
      return;
    }
    throw ScenarioError("object '" + o.path() + "' has no component with a text");
  });
  add_command("expect store-int", [](ScenarioRunner& r, const Args& a) {
    need(a, 2, 2, "expect store-int KEY V");
    long want = whole(a[1], "expect store-int");
    auto got = r.store().get_int(a[0].text);
    r.expect(got == want, a[0].text + " = " + std::to_string(want), std::to_string(got));
  });
  add_command("expect store-float", [](ScenarioRunner& r, const Args& a) {
    need(a, 2, 2, "expect store-float KEY V");
    double want = number(a[1], "expect store-float");
    float got = r.store().get_float(a[0].text);
    r.expect(std::abs(got - want) <= 1e-4, a[0].text + " = " + a[1].text, show(Json(got)));
  });
  add_command("expect static", [](ScenarioRunner& r, const Args& a) {
    need(a, 2, 2, "expect static Class.field V");
    const StaticInfo* s = TypeRegistry::get().find_static(a[0].text);
    if (!s) throw ScenarioError("unknown static field '" + a[0].text + "'");
    Json want = parse_value(a[1]);
    Json got = s->write();
    r.expect(values_match(want, got), a[0].text + " = " + show(want), show(got));
  });
  add_command("expect field", [](ScenarioRunner& r, const Args& a) {
    need(a, 2, 3, "expect field [TARGET] Class.field V");
    std::string target = a.size() == 3 ? a[0].text : "";
    const std::string& member = a[a.size() - 2].text;
    auto [cls, field] = split_member(member);
    if (target.empty()) target = "@" + cls;
    SceneObject& o = *r.require_target(target);
    Component& c = r.component_on(o, cls);
    const FieldInfo* f = c.type()->find_field(field);
    if (!f) throw ScenarioError(cls + " has no field '" + field + "'");
    Json want = parse_value(a.back());
    Json got = f->write(static_cast<const Component*>(&c));
    r.expect(values_match(want, got), member + " = " + show(want), show(got));
  });
  add_command("expect scene", [](ScenarioRunner& r, const Args& a) {
    need(a, 1, 1, "expect scene NAME");
    std::string got = r.engine().scene() ? r.engine().scene()->name() : "(no scene)";
    r.expect(got == a[0].text, "scene " + a[0].text, got);
  });
  add_command("expect time-scale", [](ScenarioRunner& r, const Args& a) {
    need(a, 1, 1, "expect time-scale V");
    double want = number(a[0], "expect time-scale");
    double got = r.engine().time().time_scale;
    r.expect(std::abs(got - want) <= 1e-4, "time scale " + a[0].text, show(Json(got)));
  });
  add_command("expect count-tag", [](ScenarioRunner& r, const Args& a) {
    need(a, 2, 2, "expect count-tag TAG N");
    long want = whole(a[1], "expect count-tag");
    long got = r.engine().scene() ? static_cast<long>(r.engine().scene()->find_all_with_tag(a[0].text).size()) : 0;
    r.expect(got == want, std::to_string(want) + " active objects tagged " + a[0].text, std::to_string(got));
  });
  add_command("expect position", [](ScenarioRunner& r, const Args& a) {
    need(a, 4, 5, "expect position TARGET X Y Z [TOL]");
    SceneObject& o = *r.require_target(a[0].text);
    glm::vec3 want(number(a[1], "x"), number(a[2], "y"), number(a[3], "z"));
    double tol = a.size() == 5 ? number(a[4], "tolerance") : 1e-4;
    glm::vec3 got = o.position();
    bool held = std::abs(got.x - want.x) <= tol && std::abs(got.y - want.y) <= tol && std::abs(got.z - want.z) <= tol;
    r.expect(held, a[0].text + " at " + show(Codec<glm::vec3>::write(want)), show(Codec<glm::vec3>::write(got)));
  });
  add_command("expect log", [](ScenarioRunner& r, const Args& a) {
    need(a, 1, 1, "expect log \"LINE\"");
    Log& log = r.engine().log();
    bool found = false;
    std::string last;
    for (auto it = log.begin_since(r.log_cursor_); it != log.end(); ++it) {
      if (it->text == a[0].text) found = true;
      last = it->text;
    }
    r.log_cursor_ = log.next_serial();
    r.expect(found, "a log line " + show(Json(a[0].text)), last.empty() ? "no line" : "none such (last: " + show(Json(last)) + ")");
  });
}

}  // namespace mm
