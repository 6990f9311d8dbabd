#pragma once
// Object paths: names separated by '/', "Rig/ThirdPesonPlayer/Robot", walked down from a list
// of objects (a scene's roots, or an object's children). Scenes, scene files and the scenario
// runner all find objects this way, so a path means the same everywhere.
#include <string>
#include <string_view>
#include <vector>

namespace mm {

class SceneObject;

struct PathLookup {
  SceneObject* object = nullptr;  // what the path names; null when a name on the way is missing
  SceneObject* parent = nullptr;  // the last object found on the way (null: none was)
  std::string_view found;         // the leading part of the path that was found ("" for none)
  std::string_view missing;       // the first name not found ("" for an empty name)

  explicit operator bool() const { return object != nullptr; }
  // For messages: "'Rig' has no child 'Robot'", or "nothing at the top is named 'Rig'".
  // `above` is the path of what the walk began under, when it did not begin at the top.
  std::string why_missing(std::string_view above = {}) const;
};

// Walks `path` down from `level`, taking the first object of each name. An empty path, or an
// empty name in it ("A//B", "A/"), names nothing.
PathLookup look_up_path(const std::vector<SceneObject*>& level, std::string_view path);

inline SceneObject* find_by_path(const std::vector<SceneObject*>& level, std::string_view path) {
  return look_up_path(level, path).object;
}

}  // namespace mm
