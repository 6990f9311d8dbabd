#include "engine/data/content.hpp"

#include <fstream>
#include <sstream>

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"

namespace mm {

namespace {

using Json = nlohmann::json;

// An error in a content file, located for the person who must fix it.
struct ContentError {
  std::string message;
};

std::string locate(const std::string& file, const std::string& object, const std::string& field,
                   const std::string& what) {
  std::string s = file;
  if (!object.empty()) s += ": object '" + object + "'";
  if (!field.empty()) s += ": " + field;
  return s + ": " + what;
}

std::optional<Json> read_json_file(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path.string() + ": cannot be opened (missing or unreadable)";
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return Json::parse(ss.str());
  } catch (const Json::parse_error& e) {
    *error = path.string() + ": not valid JSON: " + e.what();
    return std::nullopt;
  }
}

SceneObject* walk_path(const std::vector<SceneObject*>& level, std::string_view path) {
  SceneObject* found = nullptr;
  const std::vector<SceneObject*>* current = &level;
  while (true) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    found = nullptr;
    for (auto* o : *current)
      if (o->name() == part) {
        found = o;
        break;
      }
    if (!found || slash == std::string_view::npos) return found;
    current = &found->children();
    path.remove_prefix(slash + 1);
  }
}

}  // namespace

// Builds objects from descriptions in two passes: first every object and component (so any
// path can be resolved), then every field, then created() in creation order.
class SceneBuilder {
 public:
  SceneBuilder(Content& content, Scene& scene) : content_(content), scene_(scene) {}

  // A template's root starts its own path space; everything else inherits its parent's.
  SceneObject* build(const Json& desc, SceneObject* parent, const std::string& file, const std::string& parent_path,
                     SceneObject* ctx_root, const std::string& ctx_root_name, bool template_root = false) {
    if (!desc.is_object()) throw ContentError{locate(file, parent_path, "", "an object must be a JSON object, found " + json_kind(desc))};
    if (desc.contains("template")) return include(desc, parent, file, parent_path);

    static const char* keys[] = {"name", "tag", "active", "position", "rotation", "scale", "components", "children"};
    std::string name = object_name(desc, file, parent_path);
    std::string path = parent_path.empty() ? name : parent_path + "/" + name;
    check_keys(desc, keys, file, path);
    SceneObject& o = scene_.create_inert(name, parent);
    if (template_root) ctx_root = &o;
    const std::string root_name = template_root ? name : ctx_root_name;
    apply_pose(o, desc, file, path);
    if (desc.contains("components")) {
      const Json& comps = desc["components"];
      if (!comps.is_array()) throw ContentError{locate(file, path, "components", "expected a list, found " + json_kind(comps))};
      for (std::size_t i = 0; i < comps.size(); ++i) add_component(o, comps[i], file, path, i, ctx_root, root_name);
    }
    if (desc.contains("children")) {
      const Json& kids = desc["children"];
      if (!kids.is_array()) throw ContentError{locate(file, path, "children", "expected a list, found " + json_kind(kids))};
      for (const auto& k : kids) build(k, &o, file, path, ctx_root, root_name);
    }
    return &o;
  }

  void fill_fields() {
    for (auto& p : pending_) {
      ResolveContext ctx = context_for(p);
      const TypeInfo* type = p.component->type();
      for (auto it = p.desc->begin(); it != p.desc->end(); ++it)
        if (it.key() != "type" && !type->find_field(it.key()))
          throw ContentError{locate(p.file, p.path, type->name + "." + it.key(),
                                    "unknown field of " + type->name + suggest(*type))};
      // Fields are applied in their declared order (base classes first), not the file's,
      // so a field may rely on the ones declared before it (a slider's range before its value).
      std::vector<const TypeInfo*> chain;
      for (const TypeInfo* t = type; t; t = t->base) chain.insert(chain.begin(), t);
      for (const TypeInfo* t : chain)
        for (const FieldInfo& f : t->fields) {
          auto it = p.desc->find(f.name);
          if (it == p.desc->end()) continue;
          try {
            f.read(p.component, *it, ctx);
          } catch (const FieldError& e) {
            throw ContentError{locate(p.file, p.path, type->name + "." + f.name, e.what())};
          }
        }
    }
  }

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
  struct Pending {
    Component* component;
    const Json* desc;
    std::string file;
    std::string path;
    SceneObject* ctx_root;     // null: paths start at the scene root
    std::string ctx_root_name;  // the root's name in its template file
  };

  std::string object_name(const Json& desc, const std::string& file, const std::string& parent_path) {
    if (!desc.contains("name")) throw ContentError{locate(file, parent_path, "name", "every object needs a \"name\"")};
    if (!desc["name"].is_string()) throw ContentError{locate(file, parent_path, "name", "expected a text, found " + json_kind(desc["name"]))};
    std::string name = desc["name"].get<std::string>();
    if (name.empty() || name.find('/') != std::string::npos)
      throw ContentError{locate(file, parent_path, "name", "a name must be non-empty and without '/': \"" + name + "\"")};
    return name;
  }

  template <std::size_t N>
  void check_keys(const Json& desc, const char* (&keys)[N], const std::string& file, const std::string& path) {
    for (auto it = desc.begin(); it != desc.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) throw ContentError{locate(file, path, it.key(), "unknown key of an object")};
    }
  }

  void apply_pose(SceneObject& o, const Json& desc, const std::string& file, const std::string& path) {
    // Each key is read on its own, so an error names the key that failed.
    auto read = [&](const char* key, auto apply) {
      if (!desc.contains(key)) return;
      try {
        apply(desc[key]);
      } catch (const FieldError& e) {
        throw ContentError{locate(file, path, key, e.what())};
      }
    };
    ResolveContext none;
    read("tag", [&](const Json& v) {
      std::string tag;
      Codec<std::string>::read(tag, v, none);
      o.set_tag(tag);
    });
    read("active", [&](const Json& v) {
      bool active = true;
      Codec<bool>::read(active, v, none);
      o.set_active(active);
    });
    read("position", [&](const Json& v) {
      glm::vec3 p;
      Codec<glm::vec3>::read(p, v, none);
      o.set_local_position(p);
    });
    read("rotation", [&](const Json& v) {
      glm::quat q;
      Codec<glm::quat>::read(q, v, none);
      o.set_local_rotation(q);
    });
    read("scale", [&](const Json& v) {
      glm::vec3 sc;
      Codec<glm::vec3>::read(sc, v, none);
      o.set_local_scale(sc);
    });
  }

  void add_component(SceneObject& o, const Json& desc, const std::string& file, const std::string& path, std::size_t i,
                     SceneObject* ctx_root, const std::string& ctx_root_name) {
    std::string where = "components[" + std::to_string(i) + "]";
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string())
      throw ContentError{locate(file, path, where, "a component needs a \"type\" text")};
    std::string type_name = desc["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::get().find(type_name);
    if (!type) throw ContentError{locate(file, path, where, "unknown component type '" + type_name + "'")};
    auto c = TypeRegistry::get().create(*type);
    if (!c) throw ContentError{locate(file, path, where, "'" + type_name + "' cannot be placed on an object")};
    Component& comp = o.attach(std::move(c));
    pending_.push_back({&comp, &desc, file, path, ctx_root, ctx_root_name});
  }

  SceneObject* include(const Json& desc, SceneObject* parent, const std::string& file, const std::string& parent_path) {
    static const char* keys[] = {"template", "name", "tag", "active", "position", "rotation", "scale"};
    if (!desc["template"].is_string())
      throw ContentError{locate(file, parent_path, "template", "expected a template name, found " + json_kind(desc["template"]))};
    std::string tname = desc["template"].get<std::string>();
    std::string label = parent_path.empty() ? "(template " + tname + ")" : parent_path + "/(template " + tname + ")";
    check_keys(desc, keys, file, label);
    auto& stack = content_.include_stack_;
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
      root = build(data.object, parent, data.file, "", nullptr, "", true);
    } catch (...) {
      stack.pop_back();
      throw;
    }
    stack.pop_back();
    if (desc.contains("name")) root->set_name(object_name(desc, file, parent_path));
    apply_pose(*root, desc, file, root->path());
    return root;
  }

  ResolveContext context_for(const Pending& p) {
    ResolveContext ctx;
    if (!p.ctx_root) {
      ctx.object = [this](std::string_view path) -> SceneObject* {
        SceneObject* o = walk_path(scene_.roots(), path);
        if (!o) throw FieldError("no object at path '" + std::string(path) + "'");
        return o;
      };
    } else {
      SceneObject* root = p.ctx_root;
      std::string root_name = p.ctx_root_name;
      ctx.object = [root, root_name](std::string_view path) -> SceneObject* {
        auto slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        if (first != root_name)
          throw FieldError("no object at path '" + std::string(path) + "' (paths in a template start at its root '" + root_name + "')");
        if (slash == std::string_view::npos) return root;
        SceneObject* o = walk_path(root->children(), path.substr(slash + 1));
        if (!o) throw FieldError("no object at path '" + std::string(path) + "'");
        return o;
      };
    }
    ctx.templ = [this](std::string_view name) -> Template {
      std::string error;
      Template t = content_.find_template(name, &error);
      if (t.empty()) throw FieldError(error);
      return t;
    };
    return ctx;
  }

  std::string suggest(const TypeInfo& type) {
    auto names = type.field_names();
    if (names.empty()) return " (it has no fields)";
    std::string s = " (fields: ";
    for (std::size_t i = 0; i < names.size(); ++i) s += (i ? ", " : "") + names[i];
    return s + ")";
  }

  Content& content_;
  Scene& scene_;
  std::vector<Pending> pending_;
};

Content::Content(Engine& engine, std::filesystem::path dir) : engine_(&engine), dir_(std::move(dir)) {}

bool Content::valid_name(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ')) return false;
  return true;
}

const std::vector<std::string>& Content::build_list() {
  if (build_) return *build_;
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
  for (const auto& s : (*file)["scenes"]) {
    if (!s.is_string() || !valid_name(s.get<std::string>())) {
      engine_->log().errorf("{}: scenes: {} is not a scene name", label, s.dump());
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
  auto scene = std::make_unique<Scene>(engine, std::string(name), build_index_of(name));
  try {
    if (!file.is_object()) throw ContentError{locate(label, "", "", "a scene file is a JSON object")};
    for (auto it = file.begin(); it != file.end(); ++it)
      if (it.key() != "objects" && it.key() != "settings")
        throw ContentError{locate(label, "", it.key(), "unknown key of a scene file (expected objects, settings)")};
    if (file.contains("settings")) {
      if (!file["settings"].is_object()) throw ContentError{locate(label, "", "settings", "expected an object")};
      scene->set_settings(file["settings"]);
    }
    if (!file.contains("objects") || !file["objects"].is_array())
      throw ContentError{locate(label, "", "objects", "a scene file needs an \"objects\" list")};
    SceneBuilder builder(*this, *scene);
    for (const auto& o : file["objects"]) builder.build(o, nullptr, label, "", nullptr, "");
    builder.fill_fields();
    builder.run_created();
  } catch (const ContentError& e) {
    *error = e.message;
    return nullptr;
  }
  return scene;
}

Template Content::find_template(std::string_view name, std::string* error) {
  std::string key(name);
  if (auto it = templates_.find(key); it != templates_.end()) return it->second;
  if (auto it = checking_.find(key); it != checking_.end()) return Template(it->second);  // refers to itself: fine
  if (!valid_name(name)) {
    *error = "'" + key + "' is not a template name";
    return {};
  }
  auto path = dir_ / "templates" / (key + ".json");
  auto file = read_json_file(path, error);
  if (!file) {
    *error = "missing template '" + key + "' (" + *error + ")";
    return {};
  }
  auto data = std::make_shared<TemplateFile>(key, path.string(), std::move(*file));
  return check_template(std::move(data), error);
}

Template Content::add_template(std::string name, nlohmann::json object, std::string* error) {
  auto data = std::make_shared<TemplateFile>(name, "(template " + name + ")", std::move(object));
  templates_.erase(name);
  return check_template(std::move(data), error);
}

Template Content::check_template(std::shared_ptr<TemplateFile> data, std::string* error) {
  // A trial build into a scratch scene checks the template once; copies then cannot fail.
  checking_[data->name] = data;
  Scene scratch(*engine_, "(checking " + data->name + ")");
  std::string err;
  SceneObject* root = build_copy(scratch, Template(data), nullptr, false, &err);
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
  const auto* file = dynamic_cast<const TemplateFile*>(t.data());
  if (!file) {
    *error = "template '" + t.name() + "' does not come from scene files";
    return nullptr;
  }
  SceneBuilder builder(*this, scene);
  SceneObject* root = nullptr;
  include_stack_.push_back(t.name());
  try {
    root = builder.build(file->object, parent, file->file, "", nullptr, "", true);
    builder.fill_fields();
    if (run_created) builder.run_created();
  } catch (const ContentError& e) {
    include_stack_.pop_back();
    *error = e.message;
    if (root) scene.discard_inert(*root);
    return nullptr;
  }
  include_stack_.pop_back();
  return root;
}

Content& install_content(Engine& engine, std::filesystem::path dir) {
  register_core_types();
  auto content = std::make_unique<Content>(engine, std::move(dir));
  Content& ref = *content;
  engine.set_content(std::move(content));
  return ref;
}

Content& content_of(Engine& engine) {
  auto* content = dynamic_cast<Content*>(&engine.content());
  if (!content) throw std::logic_error("the engine has no scene files: call install_content(engine, dir) after making it");
  return *content;
}

}  // namespace mm
