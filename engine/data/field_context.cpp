/*
 * Turns object paths and template names from field values into objects and templates, throwing
 * FieldError with the reason when one leads nowhere. Paths start at the template's root when one
 * is set, otherwise at the scene's roots. Codec reads reach both lookups through the callbacks
 * that resolver() builds.
 */
#include "engine/data/field_context.hpp"

#include "engine/core/object_path.hpp"
#include "engine/core/scene.hpp"
#include "engine/data/content.hpp"

namespace mm {

SceneObject* FieldContext::object(std::string_view path) const {
  const std::string at = "no object at path '" + std::string(path) + "'";
  if (!root_) {
    if (!scene_) throw FieldError(at + " (no scene is loaded)");
    PathLookup found = look_up_path(scene_->roots(), path);
    if (!found) throw FieldError(at + " (" + found.why_missing() + ")");
    return found.object;
  }
  const auto slash = path.find('/');
  // For "Rig/Robot" this compares "Rig"; without a slash, npos makes substr return the whole path.
  if (path.substr(0, slash) != root_name_)
    throw FieldError(at + " (paths in a template start at its root '" + root_name_ + "')");
  if (slash == std::string_view::npos) return root_;
  PathLookup found = look_up_path(root_->children(), path.substr(slash + 1));
  if (!found) throw FieldError(at + " (" + found.why_missing(root_name_) + ")");
  return found.object;
}

Template FieldContext::templ(std::string_view name) const {
  std::string error;
  Template t = content_->find_template(name, &error);
  if (t.empty()) throw FieldError(error);
  return t;
}

ResolveContext FieldContext::resolver() const {
  ResolveContext ctx;
  // Captured by value, so the callbacks may outlive this context, but not the content, scene or
  // root it points to.
  ctx.object = [self = *this](std::string_view path) { return self.object(path); };
  ctx.templ = [self = *this](std::string_view name) { return self.templ(name); };
  return ctx;
}

}  // namespace mm
