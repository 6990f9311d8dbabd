/*
 * Walks a path one name at a time through lists of children, and keeps how far it got so that
 * why_missing can word the failure. The views in the result point into the caller's path, which
 * must outlive them.
 */
#include "engine/core/object_path.hpp"

#include "engine/core/scene_object.hpp"

namespace mm {

PathLookup look_up_path(const std::vector<SceneObject*>& level, std::string_view path) {
  PathLookup out;
  const std::vector<SceneObject*>* current = &level;
  std::size_t start = 0;  // of the name being looked for, in `path`
  while (true) {
    const auto slash = path.find('/', start);
    const std::string_view name = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
    SceneObject* found = nullptr;
    if (!name.empty())
      for (SceneObject* o : *current)
        if (o->name() == name) {
          found = o;
          break;
        }
    if (!found) {
      out.missing = name;
      return out;
    }
    if (slash == std::string_view::npos) {
      out.object = found;
      out.found = path;
      return out;
    }
    // After 'Rig' in "Rig/Robot", found is "Rig", start is 4 and the search moves to Rig's
    // children; if Robot is missing, parent and found still tell where the walk stopped.
    out.parent = found;
    out.found = path.substr(0, slash);
    current = &found->children();
    start = slash + 1;
  }
}

std::string PathLookup::why_missing(std::string_view above) const {
  if (object) return {};
  std::string where(above);
  if (!where.empty() && !found.empty()) where += '/';
  where += found;
  std::string out;
  if (missing.empty()) {
    out = "an empty name";
    if (!where.empty()) out.append(" after '").append(where).append("'");
  } else if (where.empty()) {
    out.append("nothing at the top is named '").append(missing).append("'");
  } else {
    out.append("'").append(where).append("' has no child '").append(missing).append("'");
  }
  return out;
}

}  // namespace mm
