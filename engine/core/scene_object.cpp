/*
 * Keeps a scene object's links, index entries, active state and transform in step with its scene.
 * The local pose is what is stored: setters write it and mark the whole subtree dirty, and the
 * world pose is worked out on the next read, parents first. World-space setters convert into the
 * parent's frame before storing. Changes of parent or active flag are passed to the scene only
 * once the object has been brought to life.
 */
#include "engine/core/scene_object.hpp"

#include <algorithm>

#include "engine/core/assert.hpp"
#include "engine/core/scene.hpp"

namespace mm {

void ChildList::add(SceneObject& o) {
  o.sibling_slot_ = items_.size();
  items_.push_back(&o);
}

void ChildList::remove(SceneObject& o) {
  // Makes removal a no-op for an object that is not in this list.
  if (o.sibling_slot_ >= items_.size() || items_[o.sibling_slot_] != &o) return;
  items_[o.sibling_slot_] = nullptr;
  ++gaps_;
  // With 5 entries, two gaps stay (4 > 5 fails) and a third closes them all (6 > 5).
  if (gaps_ * 2 > items_.size()) close_gaps();
}

void ChildList::close_gaps() const {
  std::erase(items_, nullptr);
  // Entries after a gap have shifted; with a stale slot, remove() would fail its check and leave
  // the object listed.
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->sibling_slot_ = i;
  gaps_ = 0;
}

namespace {
std::size_t g_live_objects = 0;  // main thread only, as every object is
}  // namespace

SceneObject::SceneObject(Scene& scene, std::string name, std::uint64_t order)
    : scene_(&scene), name_(std::move(name)), order_(order) {
  ++g_live_objects;
}

SceneObject::~SceneObject() { --g_live_objects; }

std::size_t SceneObject::live_count() { return g_live_objects; }

void SceneObject::set_name(std::string name) {
  if (name == name_) return;
  // The entry is found by its old key, so it must leave the index before name_ changes.
  scene_->index_remove(scene_->by_name_, name_, this);
  name_ = std::move(name);
  scene_->index_add(scene_->by_name_, name_, this);
}

void SceneObject::set_tag(std::string tag) {
  if (tag == tag_) return;
  scene_->index_remove(scene_->by_tag_, tag_, this);
  tag_ = std::move(tag);
  scene_->index_add(scene_->by_tag_, tag_, this);
}

std::string SceneObject::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

void SceneObject::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  if (alive_) scene_->hierarchy_changed(*this);
}

// Only gathers the objects whose state flips, parents before their children, and leaves acting on
// them to the caller. An object that was and stays active is still descended into.
void SceneObject::collect_hierarchy_changes(std::vector<SceneObject*>& changed, bool parent_active) {
  bool now = parent_active && active_self_;
  if (now != active_in_hierarchy_) {
    active_in_hierarchy_ = now;
    changed.push_back(this);
  } else if (now == false) {
    return;  // an inactive subtree stays inactive below
  }
  for (auto* c : children_.items()) c->collect_hierarchy_changes(changed, now);
}

// --- transform ---

void SceneObject::mark_pose_dirty() {
  // Does not stop at an already dirty object: every change must bump the version and reach the
  // components. The cost grows with the subtree.
  world_dirty_ = true;
  ++pose_version_;
  for (auto& c : components_) c->on_transform_changed();
  for (auto* c : children_.items()) c->mark_pose_dirty();
}

void SceneObject::update_world() const {
  // A clean object has only clean ancestors, because marking dirties everything below and updating
  // starts at the top. Stopping here is therefore enough.
  if (!world_dirty_) return;
  if (parent_) {
    parent_->update_world();
    world_rotation_ = glm::normalize(parent_->world_rotation_ * local_rotation_);
    world_scale_ = parent_->world_scale_ * local_scale_;
    // Scale, then rotate, then translate: under an unrotated parent at x = 10 with scale 2, local
    // x = 1 lands at 12.
    world_position_ = parent_->world_position_ + parent_->world_rotation_ * (parent_->world_scale_ * local_position_);
  } else {
    world_position_ = local_position_;
    world_rotation_ = local_rotation_;
    world_scale_ = local_scale_;
  }
  world_dirty_ = false;
}

void SceneObject::set_local_position(glm::vec3 p) {
  local_position_ = p;
  mark_pose_dirty();
}
void SceneObject::set_local_rotation(glm::quat r) {
  local_rotation_ = glm::normalize(r);
  mark_pose_dirty();
}
void SceneObject::set_local_scale(glm::vec3 s) {
  local_scale_ = s;
  mark_pose_dirty();
}

glm::vec3 SceneObject::position() const {
  update_world();
  return world_position_;
}
glm::quat SceneObject::rotation() const {
  update_world();
  return world_rotation_;
}

void SceneObject::set_position(glm::vec3 p) {
  if (parent_) {
    parent_->update_world();
    glm::vec3 s = parent_->world_scale_;
    glm::vec3 local = glm::inverse(parent_->world_rotation_) * (p - parent_->world_position_);
    // Undoes update_world() in reverse: world x = 12 gives 12 - 10 = 2, then 2 / 2 = 1. An axis
    // with zero parent scale gets 0 instead of a division by zero.
    local_position_ =
        glm::vec3(s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0);
  } else {
    local_position_ = p;
  }
  mark_pose_dirty();
}

void SceneObject::set_rotation(glm::quat r) {
  r = glm::normalize(r);
  if (parent_) local_rotation_ = glm::normalize(glm::inverse(parent_->rotation()) * r);
  else local_rotation_ = r;
  mark_pose_dirty();
}

void SceneObject::set_pose(glm::vec3 p, glm::quat r) {
  // Each setter marks the subtree, so one call raises pose_version_ by two.
  set_rotation(r);
  set_position(p);
}

glm::vec3 SceneObject::lossy_scale() const {
  update_world();
  return world_scale_;
}

glm::mat4 SceneObject::world_matrix() const {
  update_world();
  glm::mat4 m = glm::mat4_cast(world_rotation_);
  // Scaling the rotation's columns applies the scale before the rotation.
  m[0] *= world_scale_.x;
  m[1] *= world_scale_.y;
  m[2] *= world_scale_.z;
  m[3] = glm::vec4(world_position_, 1.0f);
  return m;
}

bool SceneObject::is_descendant_of(const SceneObject* other) const {
  // Starts at the parent, so an object is not its own descendant; set_parent() tests that case
  // separately.
  for (const SceneObject* p = parent_; p; p = p->parent_)
    if (p == other) return true;
  return false;
}

bool SceneObject::set_parent(SceneObject* parent, bool keep_world) {
  if (parent == parent_) return true;
  const bool cycle = parent == this || (parent && parent->is_descendant_of(this));
  MM_ASSERT(!cycle, "set_parent: " + path() + " cannot go under " + parent->path() + ", itself or one of its children");
  if (cycle) return false;
  const bool other_scene = parent && parent->scene_ != scene_;
  MM_ASSERT(!other_scene, "set_parent: " + path() + " cannot go under " + parent->path() + " of another scene");
  if (other_scene) return false;
  // Read before relinking: a dirty pose computed afterwards would already use the new parent.
  glm::vec3 wp = position();
  glm::quat wr = rotation();
  (parent_ ? parent_->children_ : scene_->roots_).remove(*this);
  parent_ = parent;
  (parent_ ? parent_->children_ : scene_->roots_).add(*this);
  // Only position and rotation are kept; the local scale stays, so the world scale follows the new
  // parent.
  if (keep_world) {
    set_rotation(wr);
    set_position(wp);
  } else {
    mark_pose_dirty();
  }
  // Runs after the relinking because the new parent may differ in active state.
  if (alive_) scene_->hierarchy_changed(*this);
  return true;
}

SceneObject* SceneObject::find_child(std::string_view name) const {
  for (auto* c : children_.items())
    if (c->name_ == name) return c;
  return nullptr;
}

Component& SceneObject::attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // Set before the scene is told, so that it can reach the object through the component.
  c.object_ = this;
  components_.push_back(std::move(component));
  scene_->component_attached(c);
  return c;
}

}  // namespace mm
