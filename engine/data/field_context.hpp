#pragma once
// Where the names in field values lead while fields are read: object paths, from the roots
// of a scene or, inside a template, from the template's root; and templates by file name.
// The scene loader and the scenario runner's `set` and `static set` read fields through it,
// so a value means the same in a scene file and on a command line.
#include <string>
#include <string_view>

#include "engine/data/codec.hpp"

namespace mm {

class Content;
class Scene;
class SceneObject;

class FieldContext {
 public:
  // Paths from the scene's roots; with no scene, a path names nothing.
  FieldContext(Content& content, const Scene* scene) : content_(&content), scene_(scene) {}
  // Paths inside a template start at its root, named `root_name` in its file (a copy may
  // have been renamed since).
  FieldContext(Content& content, SceneObject& root, std::string root_name)
      : content_(&content), root_(&root), root_name_(std::move(root_name)) {}

  // The object at a path; FieldError "no object at path 'A/B' ('A' has no child 'B')".
  SceneObject* object(std::string_view path) const;
  // A template by name, loaded and checked on first use; FieldError with the reason.
  Template templ(std::string_view name) const;

  // For Codec reads; it holds a copy of this context.
  ResolveContext resolver() const;

 private:
  Content* content_;
  const Scene* scene_ = nullptr;
  SceneObject* root_ = nullptr;  // set inside a template
  std::string root_name_;
};

}  // namespace mm
