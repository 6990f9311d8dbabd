/*
 * Turns lines of text into commands that drive an engine and tallies the checks they make.
 * run_file feeds each line to execute, which splits it with tokenize, finds the handler in the
 * command map and calls it with the remaining words. Handlers work back through the runner:
 * parse_value and values_match for values, resolve_target for objects, run_frames to advance time,
 * expect to count results. A ScenarioError thrown anywhere below execute ends the file, while a
 * failed expect is only counted.
 */
#include "app/scenario.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <ostream>

#include "app/commands_builtin.hpp"
#include "engine/data/json_text.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/ui_system.hpp"

namespace mm {

using Json = nlohmann::json;

// Leaves `error` untouched on success, so the caller must pass in an empty string and test it
// afterwards. An empty result alone is no failure: blank and comment lines give one too.
std::vector<Token> tokenize(std::string_view line, std::string* error) {
  std::vector<Token> out;
  // Texts reach text fields, the log and messages: they must be text.
  if (auto bad = invalid_utf8_at(line); bad != std::string_view::npos) {
    *error = "the line is not UTF-8 text (byte " + std::to_string(bad + 1) + ")";
    return {};
  }
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // The cast matters because isspace is undefined for negative values, which bytes of non-ASCII
    // UTF-8 can be where char is signed. A carriage return left at the line's end is dropped here
    // as well.
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    // Only a '#' where a word would start opens a comment; a#b stays one word.
    if (c == '#') break;
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        // Backslash-n becomes a newline and any other escaped character stands for itself, which
        // covers the quote and the backslash.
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
      // Both bracket kinds share one depth count, and brackets inside strings are skipped. In [1,
      // {"a": "]"}] the depth goes 1, 2, 1, 0, so the quoted bracket does not end the word and the
      // spaces stay in it. Mismatched kinds are left for the JSON parser to reject.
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
  // Lines logged before the runner existed must not satisfy an `expect log`.
  log_cursor_ = engine_.log().next_serial();
  add_builtin_commands();
}

// Adding a name that is already there replaces its command.
void ScenarioRunner::add_command(std::string name, Command command) { commands_[std::move(name)] = std::move(command); }

std::string ScenarioRunner::where() const { return file_ + ":" + std::to_string(line_); }

std::filesystem::path ScenarioRunner::folder() const {
  if (file_ == "(console)") return std::filesystem::current_path();
  // Made absolute first, since a bare file name has an empty parent path.
  return std::filesystem::absolute(std::filesystem::path(file_)).parent_path();
}

// The pass and fail counts are not reset here, so they add up over several files run by one
// runner.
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
    // Editors that save UTF-8 with a byte-order mark put it before the first command.
    if (line_ == 1 && text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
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
  // These words are families whose second word is part of the command's name: "expect scene Foo"
  // looks up "expect scene" and passes only Foo.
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
  // Quoting forces text, so "5" and "true" in quotes are not a number and a flag.
  if (t.quoted) return t.text;
  const std::string& s = t.text;
  if (s == "true") return true;
  if (s == "false") return false;
  if (s == "none") return nullptr;
  if (!s.empty() && (s[0] == '[' || s[0] == '{')) {
    std::string error;
    const std::string shown = s.size() > 80 ? s.substr(0, 80) + "..." : s;
    auto value = parse_json_text(s, "'" + shown + "'", &error);
    if (!value) throw ScenarioError(error + " (expected a valid list or object)");
    return std::move(*value);
  }
  char* end = nullptr;
  // strtoll sets errno only on failure, so an old ERANGE would make a good number look out of
  // range.
  errno = 0;
  long long i = std::strtoll(s.c_str(), &end, 10);
  // An integer too large for long long falls through to strtod and becomes a float, as do 2.5 and
  // 1e3. The empty check is needed because an empty word also leaves `end` at the terminator.
  if (!s.empty() && *end == '\0' && errno != ERANGE) return i;
  double d = std::strtod(s.c_str(), &end);
  if (!s.empty() && *end == '\0') {
    if (!std::isfinite(d)) throw ScenarioError("'" + s + "' is too large a number (at most about 1.8e308)");
    return d;
  }
  return s;  // a bare word is a text
}

bool ScenarioRunner::values_match(const Json& e, const Json& f, double tol) {
  // Integers and floats compare with each other as doubles: 1 matches 1.00005 at the default
  // tolerance, as 0.00005 is within 0.0001.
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
  if (count < 0 || count > kMaxFrames)
    throw ScenarioError("at most " + std::to_string(kMaxFrames) + " frames a command, asked for " +
                        std::to_string(count));
  if (frame_budget_ >= 0) {
    if (count > frame_budget_)
      throw ScenarioError("the run's budget of frames is spent (" + std::to_string(frame_budget_) +
                          " left, asked for " + std::to_string(count) + ")");
    // The whole count is charged before the first frame, even if the engine quits partway. With
    // 100 left, a request for 60 leaves 40; a second request for 60 throws, runs nothing and still
    // leaves 40.
    frame_budget_ -= count;
  }
  for (long i = 0; i < count && !engine_.quit_requested(); ++i) {
    if (screen_.before_frame) screen_.before_frame();
    if (engine_.quit_requested()) break;  // the window was closed
    engine_.frame(frame_time_);
  }
}

glm::ivec2 ScenarioRunner::screen_size() const {
  if (screen_.size) {
    glm::ivec2 s = screen_.size();
    // A window reporting a zero size falls back to the UI's screen, so callers do not get an empty
    // one.
    if (s.x > 0 && s.y > 0) return s;
  }
  // Headless, the UI's screen (`screen` sets it).
  if (const auto* ui = engine_.system<UISystem>()) return glm::ivec2(ui->layout().screen_size());
  return kHeadlessScreen;
}

// The walk stops at the first active match, and the first match of any kind is kept as the
// fallback. is_a lets derived classes match too.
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
  // Stays -1 when the target has no [i], which tells object_at that no entry was asked for.
  int index = -1;
  if (auto br = field.find('['); br != std::string_view::npos) {
    if (field.back() != ']') throw ScenarioError("malformed index in target " + std::string(target));
    // Takes what lies between the brackets: for list[12], br is 4 and the size 8, so two digits
    // are read and the index builds up as 1, then 12.
    std::string_view digits = field.substr(br + 1, field.size() - br - 2);
    bool whole = !digits.empty() && digits.size() <= 9;  // 9 digits always fit an int
    for (char d : digits) whole = whole && d >= '0' && d <= '9';
    if (!whole)
      throw ScenarioError("the index in target " + std::string(target) + " must be a whole number from 0, found '" +
                          std::string(digits) + "'");
    index = 0;
    for (char d : digits) index = index * 10 + (d - '0');
    field = field.substr(0, br);
  }
  const FieldInfo* f = type->find_field(field);
  if (!f) throw ScenarioError(type->name + " has no field '" + std::string(field) + "'");
  if (!f->object_at) throw ScenarioError(type->name + "." + std::string(field) + " is not a reference");
  // Tested only after the class and field checks, so a misspelt field is an error even when the
  // scene holds no such behaviour.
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
  // The first component in the object's order wins, and one of a derived class counts.
  for (const auto& c : object.components())
    if (c->type() && c->type()->is_a(*type)) return *c;
  throw ScenarioError("object '" + object.path() + "' has no " + type->name);
}

void ScenarioRunner::add_builtin_commands() {
  add_time_commands(*this);
  add_store_commands(*this);
  add_scene_commands(*this);
  add_objects_commands(*this);
  add_log_commands(*this);
}

}  // namespace mm
