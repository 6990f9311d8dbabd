/*
 * Turns JSON scene and template files into live objects and keeps the templates that passed a
 * trial build. SceneBuilder does the work in a fixed order: build() creates objects and queues
 * their components, fill_fields() reads the field values, run_created() comes last. Scenes and
 * template copies both go through it, and an include can start the trial build of another template
 * in the middle of a running one. The include stack, the nesting count and the templates being
 * checked therefore live in Content, shared by those nested builds. Errors travel as ContentError
 * and leave as text in *error.
 */
#include "engine/data/content.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include "engine/core/engine.hpp"
#include "engine/data/field_context.hpp"
#include "engine/data/json_object.hpp"
#include "engine/data/json_text.hpp"
#include "engine/data/registry.hpp"

namespace mm {

namespace {

using Json = nlohmann::json;

// An error in a content file, located for the person who must fix it.
struct ContentError {
  // The finished text, location included. The struct has no base class, so the handlers for
  // KeyError, FieldError and std::exception let it pass without adding a second location.
  std::string message;
};

// Empty parts are left out. File "a.json", object "Room/Lamp", no field and "bad" give "a.json:
// object 'Room/Lamp': bad".
std::string locate(const std::string& file, const std::string& object, const std::string& field,
                   const std::string& what) {
  std::string s = file;
  if (!object.empty()) s += ": object '" + object + "'";
  if (!field.empty()) s += ": " + field;
  return s + ": " + what;
}

std::optional<Json> read_json_file(const std::filesystem::path& path, std::string* error) {
  // Binary mode hands the parser the bytes as they are on disk, with no line-end translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path.string() + ": cannot be opened (missing or unreadable)";
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parse_json_text(ss.str(), path.string(), error);
}

// Reads an object's keys; the reader's errors come out located at the file and the object.
template <class F>
decltype(auto) located(const std::string& file, const std::string& object, F&& read) {
  // The decltype(auto) return type keeps a reference a reference: build_scene_from_json() gets the
  // object list inside the file's JSON this way, not a copy of it.
  try {
    return read();
  } catch (const KeyError& e) {
    throw ContentError{locate(file, object, e.key(), e.problem())};
  } catch (const FieldError& e) {
    throw ContentError{locate(file, object, "", e.what())};
  }
}

// Objects nested deeper than this (children and template includes together) are refused:
// building, finding and destroying objects recurse once per level.
constexpr int kMaxObjectDepth = 64;

constexpr const char* kSceneKeys[] = {"objects", "settings"};
constexpr const char* kObjectKeys[] = {"name",     "tag",   "active",     "position",
                                       "rotation", "scale", "components", "children"};
// No "components" or "children" here: an include can rename the template's root and change its
// tag, active state and pose, but adds nothing to it.
constexpr const char* kIncludeKeys[] = {"template", "name", "tag", "active", "position", "rotation", "scale"};

}  // namespace

// Builds objects from descriptions in two passes: first every object and component (so any
// path can be resolved), then every field, then created() in creation order.
class SceneBuilder {
 public:
  // Both references are kept, so the content and the scene must outlive the builder. Each scene or
  // template copy gets a builder of its own.
  SceneBuilder(Content& content, Scene& scene) : content_(content), scene_(scene) {}

  // A template's root starts its own path space; everything else inherits its parent's.
  SceneObject* build(const Json& desc, SceneObject* parent, const std::string& file, const std::string& parent_path,
                     SceneObject* ctx_root, const std::string& ctx_root_name, bool template_root = false) {
    if (!desc.is_object())
      throw ContentError{locate(file, parent_path, "", "an object must be a JSON object, found " + json_kind(desc))};
    // Counted before the test, so level 64 passes and level 65 is refused. An include takes two
    // levels: one for its own description and one for the template's root.
    Nesting nesting(content_.nesting_);
    if (content_.nesting_ > kMaxObjectDepth)
      throw ContentError{locate(file, parent_path, "children",
                                "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels")};
    // Branches off before the name is read, because an include may leave its name out and keep the
    // template's.
    if (desc.contains("template")) return include(desc, parent, file, parent_path);

    // The name first: every later error names the object's path.
    std::string name = object_name(desc, file, parent_path);
    // "Room" with the child "Lamp" gives "Room/Lamp". A template's root comes with an empty parent
    // path, so paths in its errors start at that root, wherever the copy is placed.
    std::string path = parent_path.empty() ? name : parent_path + "/" + name;
    JsonObject keys = located(file, path, [&] { return JsonObject(desc, "an object", kObjectKeys, "key"); });
    keys.take("name");  // read above
    SceneObject& o = scene_.create_inert(name, parent);
    // From here down, this object is where the paths in field values start. Its name is kept as
    // the file has it, because an include may rename the root before the fields are read.
    if (template_root) ctx_root = &o;
    const std::string root_name = template_root ? name : ctx_root_name;
    located(file, path, [&] { apply_pose(o, keys); });
    if (const Json* comps = keys.take("components")) {
      if (!comps->is_array())
        throw ContentError{locate(file, path, "components", "expected a list, found " + json_kind(*comps))};
      // Components are queued before the children are built, so in pending_ a parent's components
      // stand ahead of those of its descendants.
      for (std::size_t i = 0; i < comps->size(); ++i) add_component(o, (*comps)[i], file, path, i, ctx_root, root_name);
    }
    if (const Json* kids = keys.take("children")) {
      if (!kids->is_array())
        throw ContentError{locate(file, path, "children", "expected a list, found " + json_kind(*kids))};
      SiblingNames names;
      // The name is checked after build() returns, so an include counts under its final name. Two
      // includes of one template under the same parent need different names.
      for (const auto& k : *kids) names.add(build(k, &o, file, path, ctx_root, root_name), file, path);
    }
    return &o;
  }

  // Call once, after every build() of this builder: a field may name an object that stands later
  // in the file.
  void fill_fields() {
    for (auto& p : pending_) {
      ResolveContext ctx = context_for(p);
      const TypeInfo* type = p.component->type();
      // All keys are checked before the first field of this component is read, so a misspelt key
      // is an error and not a silently ignored value. "type" is the one key that is no field.
      for (auto it = p.desc->begin(); it != p.desc->end(); ++it)
        if (it.key() != "type" && !type->find_field(it.key()))
          throw ContentError{
              locate(p.file, p.path, type->name + "." + it.key(), "unknown field of " + type->name + suggest(*type))};
      // Fields are applied in their declared order (base classes first), not the file's,
      // so a field may rely on the ones declared before it (a slider's range before its value).
      std::vector<const TypeInfo*> chain;
      // The walk goes from the derived type to its bases, and inserting at the front turns that
      // round: the root base ends up first.
      for (const TypeInfo* t = type; t; t = t->base) chain.insert(chain.begin(), t);
      for (const TypeInfo* t : chain)
        for (const FieldInfo& f : t->fields) {
          auto it = p.desc->find(f.name);
          // A key missing from the file leaves the field at the value the new component gave it.
          if (it == p.desc->end()) continue;
          try {
            f.read(p.component, *it, ctx);
          } catch (const FieldError& e) {
            // Names the component's own type even for an inherited field, since that is the type
            // written in the file.
            throw ContentError{locate(p.file, p.path, type->name + "." + f.name, e.what())};
          }
        }
    }
  }

  // A separate pass after fill_fields(), so a created() that looks at another component of this
  // build finds its fields already read. The first exception ends the pass, and later components
  // get no call.
  void run_created() {
    for (auto& p : pending_) {
      try {
        p.component->created();
      } catch (const std::exception& e) {
        throw ContentError{locate(p.file, p.path, p.component->type_name(), std::string("created(): ") + e.what())};
      }
    }
  }

 private:
  // Two children of one parent (or two roots) may not share a name: a path names one object.
  class SiblingNames {
   public:
    // insert() reports false in second when the name is already there. Only direct siblings share
    // a set, so the same name may occur again under another parent.
    void add(const SceneObject* o, const std::string& file, const std::string& parent_path) {
      if (names_.insert(o->name()).second) return;
      throw ContentError{locate(file, parent_path, parent_path.empty() ? "objects" : "children",
                                "two objects here are named '" + o->name() + "'; a path must name one object")};
    }

   private:
    std::unordered_set<std::string> names_;
  };

 public:
  // The caller builds the top-level objects one at a time, so their names are compared here.
  // build_copy() does not call this: copies made at run time may share a name with their siblings.
  void add_root(const SceneObject* o, const std::string& file) { roots_.add(o, file, ""); }

 private:
  SiblingNames roots_;

  // Counts one level of build() for as long as it runs, however it ends.
  struct Nesting {
    explicit Nesting(int& n) : n_(n) { ++n_; }
    ~Nesting() { --n_; }
    // A copy would count down twice for one count up.
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    int& n_;
  };

  // A component waiting for its fields and its created() call. It is attached to its object
  // already, which owns it.
  struct Pending {
    Component* component;
    // Points into the parsed JSON, not a copy. The scene's JSON or the template's data must stay
    // alive and unchanged until fill_fields() is done.
    const Json* desc;
    std::string file;
    std::string path;
    SceneObject* ctx_root;      // null: paths start at the scene root
    std::string ctx_root_name;  // the root's name in its template file
  };

  // Errors are located at the parent, because the object has no usable path before its name is
  // known. include() uses this too, for the name that replaces the template's.
  std::string object_name(const Json& desc, const std::string& file, const std::string& parent_path) {
    if (!desc.contains("name")) throw ContentError{locate(file, parent_path, "name", "every object needs a \"name\"")};
    if (!desc["name"].is_string())
      throw ContentError{locate(file, parent_path, "name", "expected a text, found " + json_kind(desc["name"]))};
    std::string name = desc["name"].get<std::string>();
    // '/' separates the names in a path, so a name containing one could not be told from two
    // levels.
    if (name.empty() || name.find('/') != std::string::npos)
      throw ContentError{
          locate(file, parent_path, "name", "a name must be non-empty and without '/': \"" + name + "\"")};
    return name;
  }

  // The keys an object and an include share: tag, active, position, rotation, scale.
  static void apply_pose(SceneObject& o, JsonObject& keys) {
    std::string tag;
    bool active = true;
    // Left without values on purpose: each is used only when its key was read.
    glm::vec3 position, scale;
    glm::quat rotation;
    // A missing key leaves the object as it is. For an include, this keeps what the template's own
    // root description has set.
    if (keys.read("tag", tag)) o.set_tag(tag);
    if (keys.read("active", active)) o.set_active(active);
    if (keys.read("position", position)) o.set_local_position(position);
    if (keys.read("rotation", rotation)) o.set_local_rotation(rotation);
    if (keys.read("scale", scale)) o.set_local_scale(scale);
  }

  void add_component(SceneObject& o, const Json& desc, const std::string& file, const std::string& path, std::size_t i,
                     SceneObject* ctx_root, const std::string& ctx_root_name) {
    // Components have no names, so errors give the position in the list, counted from 0:
    // "components[0]" is the first.
    std::string where = "components[" + std::to_string(i) + "]";
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string())
      throw ContentError{locate(file, path, where, "a component needs a \"type\" text")};
    std::string type_name = desc["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::get().find(type_name);
    if (!type) throw ContentError{locate(file, path, where, "unknown component type '" + type_name + "'")};
    auto c = TypeRegistry::get().create(*type);
    // A type can be known and still give no component, so this is a separate error from the
    // unknown type above.
    if (!c) throw ContentError{locate(file, path, where, "'" + type_name + "' cannot be placed on an object")};
    Component& comp = o.attach(std::move(c));
    // Only queued: reading the fields now would fail on a reference to an object not built yet.
    pending_.push_back({&comp, &desc, file, path, ctx_root, ctx_root_name});
  }

  SceneObject* include(const Json& desc, SceneObject* parent, const std::string& file, const std::string& parent_path) {
    // The template's name first: every later error names the include by it.
    if (!desc["template"].is_string())
      throw ContentError{
          locate(file, parent_path, "template", "expected a template name, found " + json_kind(desc["template"]))};
    std::string tname = desc["template"].get<std::string>();
    std::string label = parent_path.empty() ? "(template " + tname + ")" : parent_path + "/(template " + tname + ")";
    JsonObject keys = located(file, label, [&] { return JsonObject(desc, "a template include", kIncludeKeys, "key"); });
    keys.take("template");  // read above
    auto& stack = content_.include_stack_;
    // Must come before find_template(), which hands out a template still being checked and so
    // would not stop the recursion. With "Gun" and "Bullet" on the stack, including "Gun" again
    // reports "Gun -> Bullet -> Gun".
    for (const auto& t : stack)
      if (t == tname) {
        std::string chain;
        for (const auto& s : stack) chain += s + " -> ";
        throw ContentError{locate(file, label, "template", "template cycle: " + chain + tname)};
      }
    std::string error;
    Template t = content_.find_template(tname, &error);
    if (t.empty()) throw ContentError{locate(file, label, "template", error)};
    const auto& data = static_cast<const TemplateFile&>(*t.data());  // find_template makes only these
    stack.push_back(tname);
    SceneObject* root = nullptr;
    try {
      // The template's own file and an empty parent path are passed, so an error inside it points
      // at the template and not at the including file.
      root = build(data.object, parent, data.file, "", nullptr, "", true);
    } catch (...) {
      // The stack outlives this build. A name left on it would make the next include of the same
      // template look like a cycle.
      stack.pop_back();
      throw;
    }
    stack.pop_back();
    // Applied after the build, over the template's values. Paths inside the template still use the
    // name in its file, which each Pending entry has kept.
    if (keys.take("name")) root->set_name(object_name(desc, file, parent_path));
    located(file, root->path(), [&] { apply_pose(*root, keys); });
    return root;
  }

  // Each copy of a template resolves paths from its own root, so the same path in two copies leads
  // to two different objects.
  ResolveContext context_for(const Pending& p) {
    if (!p.ctx_root) return FieldContext(content_, &scene_).resolver();
    return FieldContext(content_, *p.ctx_root, p.ctx_root_name).resolver();
  }

  // Ends the unknown field message with the names that would work, such as " (fields: speed,
  // range)".
  std::string suggest(const TypeInfo& type) {
    auto names = type.field_names();
    if (names.empty()) return " (it has no fields)";
    std::string s = " (fields: ";
    for (std::size_t i = 0; i < names.size(); ++i) s += (i ? ", " : "") + names[i];
    return s + ")";
  }

  Content& content_;
  Scene& scene_;
  // In creation order, which both later passes follow.
  std::vector<Pending> pending_;
};

Content::Content(Engine& engine, std::filesystem::path dir) : engine_(&engine), dir_(std::move(dir)) {}

// Accepts 1 to 128 bytes of letters, digits, '_', '-' and space. Dots and slashes are refused, so
// the file path made from a name stays directly in its directory.
bool Content::valid_name(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  // The cast inside matters: std::isalnum is undefined for a negative char, which a byte of a
  // non-ASCII letter can be.
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ')) return false;
  return true;
}

const std::vector<std::string>& Content::build_list() {
  if (build_) return *build_;
  // Filled with an empty list before the file is read. After a failure the next call returns that
  // list, without reading or logging again.
  build_.emplace();
  std::string error;
  auto file = read_json_file(dir_ / "build.json", &error);
  if (!file) {
    engine_->log().error(error);
    return *build_;
  }
  const std::string label = (dir_ / "build.json").string();
  if (!file->is_object() || !file->contains("scenes") || !(*file)["scenes"].is_array()) {
    engine_->log().errorf("{}: expected {{\"scenes\": [names...]}}", label);
    return *build_;
  }
  for (auto it = file->begin(); it != file->end(); ++it)
    if (it.key() != "scenes")
      engine_->log().errorf("{}: unknown key {} (the file has only \"scenes\")", label, json_excerpt(it.key(), 40));
  // A bad entry is logged and left out, so later ones move up: the second scene takes index 0 when
  // the first is invalid.
  for (const auto& s : (*file)["scenes"]) {
    if (!s.is_string() || !valid_name(s.get<std::string>())) {
      engine_->log().errorf("{}: scenes: {} is not a scene name", label, json_excerpt(s));
      continue;
    }
    build_->push_back(s.get<std::string>());
  }
  return *build_;
}

std::unique_ptr<Scene> Content::build_scene(Engine& engine, std::string_view name, std::string* error) {
  if (!valid_name(name)) {
    *error = "'" + std::string(name) + "' is not a scene name";
    return nullptr;
  }
  auto path = dir_ / (std::string(name) + ".json");
  auto file = read_json_file(path, error);
  if (!file) return nullptr;
  return build_scene_from_json(engine, name, *file, path.string(), error);
}

std::unique_ptr<Scene> Content::build_scene_from_json(Engine& engine, std::string_view name, const nlohmann::json& file,
                                                      const std::string& label, std::string* error) {
  // Owned here until the end, so each error return below destroys the scene with whatever was
  // built in it.
  auto scene = std::make_unique<Scene>(engine, std::string(name), build_index_of(name));
  try {
    if (!file.is_object()) throw ContentError{locate(label, "", "", "a scene file is a JSON object")};
    JsonObject keys = located(label, "", [&] { return JsonObject(file, "a scene file", kSceneKeys, "key"); });
    const Json& objects = located(label, "", [&]() -> const Json& {
      keys.with("settings", [&](const Json& s) {
        if (!s.is_object()) field_expected("an object", s);
        scene->set_settings(s);
      });
      const Json& list = keys.take_required("objects", "a list of objects");
      if (!list.is_array()) keys.fail("objects", "expected a list of objects, found " + json_kind(list));
      return list;
    });
    SceneBuilder builder(*this, *scene);
    // All top-level objects go through one builder, so a field in the first may refer to an object
    // under the last.
    for (const auto& o : objects) builder.add_root(builder.build(o, nullptr, label, "", nullptr, ""), label);
    builder.fill_fields();
    builder.run_created();
  } catch (const ContentError& e) {
    *error = e.message;
    return nullptr;
  } catch (const nlohmann::json::exception& e) {  // a read no check above foresaw
    *error = label + ": " + e.what();
    return nullptr;
  }
  return scene;
}

Template Content::find_template(std::string_view name, std::string* error) {
  std::string key(name);
  // Both lookups come before the name check, because add_template() does not apply valid_name() to
  // the names it stores.
  if (auto it = templates_.find(key); it != templates_.end()) return it->second;
  if (auto it = checking_.find(key); it != checking_.end()) return Template(it->second);  // refers to itself: fine
  if (!valid_name(name)) {
    *error = "'" + key + "' is not a template name";
    return {};
  }
  auto path = dir_ / "templates" / (key + ".json");
  auto file = read_json_file(path, error);
  // Failures are not remembered: the next request for this name reads the file again.
  if (!file) {
    *error = "missing template '" + key + "' (" + *error + ")";
    return {};
  }
  auto data = std::make_shared<TemplateFile>(key, path.string(), std::move(*file));
  return check_template(std::move(data), error);
}

Template Content::add_template(std::string name, nlohmann::json object, std::string* error) {
  auto data = std::make_shared<TemplateFile>(name, "(template " + name + ")", std::move(object));
  // The old entry must go first. find_template() looks there before checking_, so a new template
  // that refers to itself would otherwise get the old one during its trial. If the new one fails,
  // the name stays without a template.
  templates_.erase(name);
  return check_template(std::move(data), error);
}

Template Content::check_template(std::shared_ptr<TemplateFile> data, std::string* error) {
  // A trial build into a scratch scene checks the template once; copies then cannot fail.
  checking_[data->name] = data;
  // Lives only in this function. The copy goes with it, and root below serves only as the sign of
  // success.
  Scene scratch(*engine_, "(checking " + data->name + ")");
  std::string err;
  // created() is left out of the trial, so checking a template runs no start-up code of its
  // components.
  SceneObject* root = build_copy(scratch, Template(data), nullptr, false, &err);
  // Removed on success and failure alike, before the result is looked at. A failed template left
  // here would be handed out by the next find_template().
  checking_.erase(data->name);
  if (!root) {
    *error = err;
    return {};
  }
  Template t(data);
  templates_[data->name] = t;
  return t;
}

SceneObject* Content::instantiate(Scene& scene, const Template& t, SceneObject* parent, std::string* error) {
  return build_copy(scene, t, parent, true, error);
}

SceneObject* Content::build_copy(Scene& scene, const Template& t, SceneObject* parent, bool run_created,
                                 std::string* error) {
  if (t.empty()) {
    *error = "empty template";
    return nullptr;
  }
  // A caller can pass a template with other data behind it, so the type is tested here, unlike in
  // include(), where find_template() supplied it.
  const auto* file = dynamic_cast<const TemplateFile*>(t.data());
  if (!file) {
    *error = "template '" + t.name() + "' does not come from scene files";
    return nullptr;
  }
  SceneBuilder builder(*this, scene);
  SceneObject* root = nullptr;
  // The copied template counts as an open include, so one that includes itself is caught at the
  // first level.
  include_stack_.push_back(t.name());
  try {
    root = builder.build(file->object, parent, file->file, "", nullptr, "", true);
    builder.fill_fields();
    if (run_created) builder.run_created();
  } catch (const ContentError& e) {
    include_stack_.pop_back();
    *error = e.message;
    // root is set once build() has returned, so an error in a field or in created() takes the
    // whole new tree out of the scene again.
    if (root) scene.discard_inert(*root);
    return nullptr;
  } catch (const nlohmann::json::exception& e) {  // a read no check above foresaw
    include_stack_.pop_back();
    *error = file->file + ": " + e.what();
    if (root) scene.discard_inert(*root);
    return nullptr;
  }
  include_stack_.pop_back();
  return root;
}

namespace {

// Every text in a value, without recursing: a file may nest as deep as the reader allows.
void collect_texts(const Json& root, std::unordered_set<std::string>& out) {
  // Pointers into root, so nothing is copied while walking. For an object, only the values are
  // visited: its keys are not collected.
  std::vector<const Json*> todo{&root};
  while (!todo.empty()) {
    const Json* v = todo.back();
    todo.pop_back();
    if (v->is_string()) out.insert(v->get<std::string>());
    else if (v->is_array() || v->is_object())
      for (const auto& item : *v) todo.push_back(&item);
  }
}

}  // namespace

std::vector<std::string> Content::report_unused_templates() {
  std::vector<std::filesystem::path> scenes, templates;
  // With an error code, a directory that cannot be opened gives no entries instead of an
  // exception.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir_, ec))
    if (e.path().extension() == ".json" && e.path().filename() != "build.json") scenes.push_back(e.path());
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "templates", ec))
    if (e.path().extension() == ".json") templates.push_back(e.path());
  // Texts named by the scenes, and by each template file.
  std::unordered_set<std::string> named;
  std::unordered_map<std::string, std::unordered_set<std::string>> named_by_template;
  auto read = [&](const std::filesystem::path& p, std::unordered_set<std::string>& into) {
    std::string error;
    // A file that cannot be read adds no texts and logs nothing here.
    if (auto file = read_json_file(p, &error)) collect_texts(*file, into);
  };
  for (const auto& p : scenes) read(p, named);
  for (const auto& p : templates) read(p, named_by_template[p.stem().string()]);
  std::vector<std::string> unused;
  for (const auto& p : templates) {
    const std::string name = p.stem().string();
    // Any equal text counts as a use, whatever key it stands under, since a component's field may
    // name a template too. Names used only in C++ code are not seen.
    bool used = named.contains(name);
    // A template naming itself does not count. Two that name only each other both count as used,
    // so neither is reported.
    for (const auto& [other, texts] : named_by_template) used = used || (other != name && texts.contains(name));
    if (!used) unused.push_back(name);
  }
  // Directory order is unspecified; sorting keeps the log and the result the same from run to run.
  std::sort(unused.begin(), unused.end());
  for (const auto& name : unused)
    engine_->log().warningf("{}: template '{}' is used by no scene and no other template",
                            (dir_ / "templates" / (name + ".json")).string(), name);
  return unused;
}

Content& install_content(Engine& engine, std::filesystem::path dir) {
  register_core_types();
  auto content = std::make_unique<Content>(engine, std::move(dir));
  // Taken before the move. Only the pointer changes hands, so the reference stays valid for as
  // long as the engine keeps this content.
  Content& ref = *content;
  engine.set_content(std::move(content));
  return ref;
}

Content& content_of(Engine& engine) {
  // The engine knows its content through a more general type, so a different kind gives null here
  // and the std::logic_error below.
  auto* content = dynamic_cast<Content*>(&engine.content());
  if (!content)
    throw std::logic_error("the engine has no scene files: call install_content(engine, dir) after making it");
  return *content;
}

}  // namespace mm
