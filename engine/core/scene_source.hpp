#pragma once
// Where the engine gets its scenes and templates from. The engine core knows no file format:
// the data module's scene files (engine/data/content.hpp) are one source, and whoever makes
// the engine installs one (Engine::set_content). Without one, loading a scene is a logged
// error.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/template.hpp"

namespace mm {

class Engine;
class Scene;
class SceneObject;

class SceneSource {
 public:
  virtual ~SceneSource() = default;

  // Scene names in build order (entry 0 is the first scene); empty when there are none.
  virtual const std::vector<std::string>& build_list() = 0;
  // The build index of a scene, or -1 when it is not in the build list.
  int build_index_of(std::string_view scene);

  // A scene with its objects made and fields filled, not yet live; null with the reason.
  virtual std::unique_ptr<Scene> build_scene(Engine& engine, std::string_view name, std::string* error) = 0;
  // A template by name; empty with the reason when it is missing or broken.
  virtual Template find_template(std::string_view name, std::string* error) = 0;
  // An inert copy of a template in the scene (fields filled, not yet woken); null with the reason.
  virtual SceneObject* instantiate(Scene& scene, const Template& t, SceneObject* parent, std::string* error) = 0;
};

}  // namespace mm
