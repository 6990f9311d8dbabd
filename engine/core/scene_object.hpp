#pragma once
// A scene object: name, tag, own active flag, transform (local pose, parent, ordered children)
// and its components. Objects belong to one scene and are made and destroyed through it.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace mm {

class Scene;

class SceneObject;

// The children of an object, or a scene's roots, in scene order. Removal leaves a gap found
// through the child's stored slot (O(1)); the gaps close, keeping the order, when the list is
// next read or once half of it is gaps.
class ChildList {
 public:
  const std::vector<SceneObject*>& items() const {
    if (gaps_) close_gaps();
    return items_;
  }
  void add(SceneObject& o);
  void remove(SceneObject& o);
  void clear() {
    items_.clear();
    gaps_ = 0;
  }

 private:
  void close_gaps() const;
  mutable std::vector<SceneObject*> items_;
  mutable std::size_t gaps_ = 0;
};

class SceneObject : public Handleable {
 public:
  ~SceneObject() override;
  // Objects that exist now in every scene of the process (a leak check's count).
  static std::size_t live_count();

  Scene& scene() const { return *scene_; }
  const std::string& name() const { return name_; }
  void set_name(std::string name);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag);
  // Path from the scene root, "Rig/ThirdPesonPlayer/Robot".
  std::string path() const;

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);
  // Set when destroy() took effect for this object's frame; it is still reachable until then.
  bool destroy_pending() const { return destroy_pending_; }

  // --- transform (metres, unit quaternions; rotations in scene files are Euler degrees) ---
  glm::vec3 local_position() const { return local_position_; }
  glm::quat local_rotation() const { return local_rotation_; }
  glm::vec3 local_scale() const { return local_scale_; }
  void set_local_position(glm::vec3 p);
  void set_local_rotation(glm::quat r);
  void set_local_scale(glm::vec3 s);
  glm::vec3 position() const;
  glm::quat rotation() const;
  void set_position(glm::vec3 p);
  void set_rotation(glm::quat r);
  void set_pose(glm::vec3 p, glm::quat r);
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::mat4 world_matrix() const;
  // The product of the scales up the hierarchy (exact only without rotated, unevenly scaled parents).
  glm::vec3 lossy_scale() const;
  // Bumped whenever the world pose changes (also through a parent), so systems can follow.
  std::uint64_t pose_version() const { return pose_version_; }

  SceneObject* parent() const { return parent_; }
  // Re-parents keeping the world pose (or the local pose when keep_world is false).
  // nullptr makes it a root. Refused (with false) when it would make a cycle or the parent is
  // in another scene: both are programming errors (an assert).
  bool set_parent(SceneObject* parent, bool keep_world = true);
  std::size_t child_count() const { return children_.items().size(); }
  SceneObject* child(std::size_t i) const { return i < child_count() ? children_.items()[i] : nullptr; }
  const std::vector<SceneObject*>& children() const { return children_.items(); }
  SceneObject* find_child(std::string_view name) const;
  bool is_descendant_of(const SceneObject* other) const;

  // --- components ---
  template <class T, class... A>
  T& add_component(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  Component& attach(std::unique_ptr<Component> component);
  template <class T>
  T* get_component() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* get_component_in_children() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  std::uint64_t creation_order() const { return order_; }

 private:
  friend class Scene;
  friend class Component;
  friend class ChildList;
  SceneObject(Scene& scene, std::string name, std::uint64_t order);
  void mark_pose_dirty();
  void update_world() const;
  void collect_hierarchy_changes(std::vector<SceneObject*>& changed, bool parent_active);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::uint64_t order_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;  // false until the scene brings the object to life
  bool alive_ = false;                // brought to life by its scene (staging objects are not)
  bool destroy_pending_ = false;
  std::size_t slot_ = 0;          // index in the scene's owning list
  std::size_t sibling_slot_ = 0;  // index in its parent's (or the scene's root) list

  glm::vec3 local_position_{0.0f};
  glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 local_scale_{1.0f};
  mutable glm::vec3 world_position_{0.0f};
  mutable glm::quat world_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 world_scale_{1.0f};
  mutable bool world_dirty_ = true;
  std::uint64_t pose_version_ = 0;

  SceneObject* parent_ = nullptr;
  ChildList children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* SceneObject::get_component_in_children() const {
  if (auto* t = get_component<T>()) return t;
  for (auto* c : children_.items())
    if (auto* t = c->get_component_in_children<T>()) return t;
  return nullptr;
}

}  // namespace mm
