#pragma once
// Components are attached to scene objects. A component is "live" while it is enabled and its
// object is active in the hierarchy; the engine tells it when that changes (on_enable /
// on_disable) and wakes it the first time its object is active.
#include <string>

#include "engine/core/handle.hpp"

namespace mm {

class Engine;
class Scene;
class SceneObject;
struct TypeInfo;
// How a component describes itself (static void describe(TypeBuilder<T>&)); defined by the
// data module in engine/data/registry.hpp, declared here so a class can name it.
template <class T>
class TypeBuilder;

class Component : public Handleable {
 public:
  ~Component() override = default;

  SceneObject& object() const { return *object_; }
  Scene& scene() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool live() const { return notified_live_; }

  // Filled by the type registry when the component is made from a registered type.
  const TypeInfo* type() const { return type_; }
  const std::string& type_name() const;

  // Engine hooks; behaviours add the game steps on top of these.
  virtual void awake() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}
  // After a scene file or template filled the fields: the "creation" step.
  virtual void created() {}
  // The object's world pose was changed by code (teleport, re-parenting, a parent moved).
  // Called only on components that asked for it (listen_to_pose() in their constructor): a
  // pose changes every frame for every moving object, and most components do not care.
  virtual void on_transform_changed() {}

 protected:
  void listen_to_pose() { pose_listener_ = true; }

 private:
  friend class SceneObject;
  friend class Scene;
  friend class TypeTable;
  void refresh_live();

  SceneObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool notified_live_ = false;
  bool awake_ = false;
  bool pose_listener_ = false;
};

}  // namespace mm
