#pragma once
// The object pool: copies of templates that are hidden when retired and shown again when the
// same template is spawned, so shots, flashes and impacts are not made and destroyed every
// frame. One pool per scene: it forgets its copies when the scene unloads.
//
// A template is poolable when its root carries a Poolable component. Retiring a poolable copy
// deactivates it (on_disable runs; on_enable runs again when it is reused, start does not, so
// reusable behaviours reset themselves in on_enable). Retiring anything else destroys it at
// the end of the frame.
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/template.hpp"

namespace mm {

void retire_object(SceneObject& object);

// Marks a template root as reusable, and retires its copy after `lifetime`.
class Poolable : public Behaviour {
 public:
  float lifetime = 0.0f;  // seconds of game time from spawn to retirement; 0 or less: until retired

  // Hands the object back: to the scene's pool, or only hidden when the engine has none.
  void Retire();
  bool retired() const { return retired_; }

  void on_enable() override;
  void update() override;
  static void describe(TypeBuilder<Poolable>& t);

 private:
  friend class ObjectPool;
  friend void retire_object(SceneObject& object);
  const TemplateData* source_ = nullptr;  // spawned from; null for an object placed in the scene
  double spawned_at_ = 0.0;
  bool retired_ = false;
};

class ObjectPool : public EngineSystem {
 public:
  explicit ObjectPool(Engine& engine) : engine_(&engine) {}

  // An active copy of `t` at a world pose, under `parent` when one is given: a retired copy of
  // the same template when there is one, else a new copy. None (with an error in the log)
  // when there is no scene or the template is empty.
  Ref<SceneObject> spawn(const Template& t, glm::vec3 position, glm::quat rotation, SceneObject* parent = nullptr);
  // Hides a poolable object for reuse (once; retiring it again does nothing), destroys others.
  void retire(SceneObject& object);
  // Retired copies of `t` waiting for reuse.
  std::size_t idle_count(const Template& t) const;

  void scene_unloading(Scene&) override { idle_.clear(); }

 private:
  struct Idle {
    Template keep;  // holds the template data alive, so its address stays a unique key
    std::vector<Ref<SceneObject>> copies;
  };
  Ref<SceneObject> reuse(Idle& idle, glm::vec3 position, glm::quat rotation, SceneObject* parent);

  Engine* engine_;
  std::unordered_map<const TemplateData*, Idle> idle_;
};

// The engine's pool, or null when it has none (install_weapon_systems adds one).
ObjectPool* pool_of(Engine& engine);
// Through the pool when the engine has one; otherwise a plain copy.
Ref<SceneObject> spawn_object(Engine& engine, const Template& t, glm::vec3 position, glm::quat rotation,
                              SceneObject* parent = nullptr);
// Through the pool when the engine has one; otherwise hidden when poolable, destroyed when not.
void retire_object(SceneObject& object);

}  // namespace mm
