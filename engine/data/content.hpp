#pragma once
// Scene and template files. A scene file:
//   { "settings": { ... }, "objects": [ OBJECT, ... ] }
// an OBJECT:
//   { "name": "Rig", "tag": "Player", "active": true, "position": [0,0,0],
//     "rotation": [0,90,0] (Euler degrees), "scale": [1,1,1],
//     "components": [ { "type": "VehicleTransformControl", "enabled": true, "Robot": "Rig/Robot" } ],
//     "children": [ OBJECT, ... ] }
// or an included template: { "template": "SettingsPanel", "name": ..., "active": ..., "position": ... }.
// A template file (templates/NAME.json) is one OBJECT; paths inside it start at its root.
// scenes/build.json: { "scenes": ["MainMenu", ...] }; entry 0 is the first scene.
//
// Loading checks everything before the scene replaces the running one: an unknown type or
// field, a wrong value type, a dangling reference, a missing template or a template cycle is
// an error naming the file, the object path and the field.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene.hpp"
#include "engine/core/scene_source.hpp"
#include "engine/data/template.hpp"

namespace mm {

class Engine;

// The engine's scenes and templates from the files in one folder.
class Content : public SceneSource {
 public:
  Content(Engine& engine, std::filesystem::path dir);

  const std::filesystem::path& dir() const { return dir_; }
  // Scene names of build.json in build order; empty (with the reason in the log) if unreadable.
  const std::vector<std::string>& build_list() override;

  std::unique_ptr<Scene> build_scene(Engine& engine, std::string_view name, std::string* error) override;
  // For tests and tools: a scene from JSON text with a label used in messages.
  std::unique_ptr<Scene> build_scene_from_json(Engine& engine, std::string_view name, const nlohmann::json& file,
                                               const std::string& label, std::string* error);

  // Loads and checks a template once; empty with the reason when it is missing or broken.
  Template find_template(std::string_view name, std::string* error) override;
  // Registers a template from JSON (tests, generated content).
  Template add_template(std::string name, nlohmann::json object, std::string* error);
  // Makes an inert copy of a template in the scene (fields filled, not yet woken).
  SceneObject* instantiate(Scene& scene, const Template& t, SceneObject* parent, std::string* error) override;

  static bool valid_name(std::string_view name);

  // Template files (templates/NAME.json) that no scene file and no other template names, as an
  // include or a field's value: one warning line each in the log. Their names, sorted.
  std::vector<std::string> report_unused_templates();

 private:
  friend class SceneBuilder;
  Template check_template(std::shared_ptr<TemplateFile> data, std::string* error);
  SceneObject* build_copy(Scene& scene, const Template& t, SceneObject* parent, bool run_created, std::string* error);

  Engine* engine_;
  std::filesystem::path dir_;
  std::optional<std::vector<std::string>> build_;
  std::unordered_map<std::string, Template> templates_;                      // checked
  std::unordered_map<std::string, std::shared_ptr<TemplateFile>> checking_;  // being checked now
  std::vector<std::string> include_stack_;  // templates being built, outermost first: finds cycles
  int nesting_ = 0;                         // levels of objects being built now: bounds the depth
};

// Gives the engine the scene files in `dir` (scenes, templates/, build.json) and registers
// the engine's own types with their fields. Call once, right after making the engine.
Content& install_content(Engine& engine, std::filesystem::path dir);
// The engine's scene files; std::logic_error when install_content was not called for it.
Content& content_of(Engine& engine);

}  // namespace mm
