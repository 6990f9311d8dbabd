/*
 * Reuses retired copies of a template instead of creating new ones. spawn() takes an idle copy or
 * instantiates one, and retire() hides it and files it under its template's data pointer. Only
 * objects with a Poolable take part; others are destroyed on retirement. retired_ marks an object
 * as idle and is cleared when it is enabled again. The free functions also work in an engine
 * without a pool.
 */
#include "engine/kits/weapons/object_pool.hpp"

#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"

namespace mm {

// --- Poolable ---

void Poolable::Retire() { retire_object(object()); }

void Poolable::on_enable() {
  retired_ = false;
  spawned_at_ = time().time;
}

void Poolable::update() {
  // A lifetime of 0 or less never expires.
  if (lifetime > 0.0f && time().time - spawned_at_ + 1e-9 >= lifetime) Retire();
}

void Poolable::describe(TypeBuilder<Poolable>& t) {
  t.field("lifetime", &Poolable::lifetime).op("Retire", &Poolable::Retire);
}

// --- ObjectPool ---

Ref<SceneObject> ObjectPool::spawn(const Template& t, glm::vec3 position, glm::quat rotation, SceneObject* parent) {
  if (!t.empty()) {
    auto it = idle_.find(t.data());
    if (it != idle_.end())
      if (Ref<SceneObject> reused = reuse(it->second, position, rotation, parent)) return reused;
  }
  Ref<SceneObject> copy = engine_->instantiate(t, position, rotation, parent);
  SceneObject* o = copy.get();
  if (!o) return copy;
  if (auto* p = o->get_component<Poolable>()) {
    // Tells retire() which idle list the copy belongs to.
    p->source_ = t.data();
    idle_.try_emplace(t.data(), Idle{t, {}});
  }
  o->set_active(true);
  return copy;
}

Ref<SceneObject> ObjectPool::reuse(Idle& idle, glm::vec3 position, glm::quat rotation, SceneObject* parent) {
  while (!idle.copies.empty()) {
    // The most recently retired copy is tried first. The entry is removed before the checks, so
    // unusable ones are dropped for good.
    Ref<SceneObject> ref = idle.copies.back();
    idle.copies.pop_back();
    SceneObject* o = ref.get();
    Poolable* p = o ? o->get_component<Poolable>() : nullptr;
    // Skips copies destroyed meanwhile, or shown again by other code.
    if (!p || !p->retired_ || o->destroy_pending()) continue;
    o->set_parent(parent, false);
    // Placed while still hidden, so code that runs on enabling sees the new parent and pose.
    o->set_pose(position, rotation);
    o->set_active(true);
    return ref;
  }
  return {};
}

void ObjectPool::retire(SceneObject& object) {
  Poolable* p = object.get_component<Poolable>();
  if (!p) {
    object.scene().destroy(object);
    return;
  }
  // A second retirement must not file the same copy twice, or two spawns could be given one
  // object.
  if (p->retired_) return;
  p->retired_ = true;
  object.set_active(false);
  if (!p->source_) return;  // placed in the scene: hidden, but no template to reuse it for
  auto it = idle_.find(p->source_);
  if (it != idle_.end()) it->second.copies.emplace_back(&object);
}

std::size_t ObjectPool::idle_count(const Template& t) const {
  auto it = t.empty() ? idle_.end() : idle_.find(t.data());
  if (it == idle_.end()) return 0;
  std::size_t n = 0;
  // References to destroyed copies stay in the list until reuse() drops them, so they are left out
  // of the count here.
  for (const auto& ref : it->second.copies)
    if (ref) ++n;
  return n;
}

ObjectPool* pool_of(Engine& engine) { return engine.system<ObjectPool>(); }

Ref<SceneObject> spawn_object(Engine& engine, const Template& t, glm::vec3 position, glm::quat rotation,
                              SceneObject* parent) {
  if (ObjectPool* pool = pool_of(engine)) return pool->spawn(t, position, rotation, parent);
  return engine.instantiate(t, position, rotation, parent);
}

void retire_object(SceneObject& object) {
  if (ObjectPool* pool = pool_of(object.scene().engine())) {
    pool->retire(object);
    return;
  }
  // Without a pool a Poolable is still only hidden, and spawn_object() creates a fresh copy each
  // time.
  if (auto* p = object.get_component<Poolable>()) {
    p->retired_ = true;
    object.set_active(false);
  } else {
    object.scene().destroy(object);
  }
}

}  // namespace mm
