/*
 * Connects scene components to a PhysicsWorld. Enabling a collider turns its shape, its object's
 * pose and any Rigidbody beside it into one body, and disabling it destroys that body. Each step
 * pushes moved objects into the world, advances it, then copies the poses of dynamic bodies back
 * to their objects. Entries found by the step are delivered separately, by physics_reports, to the
 * behaviours on both objects. Bodies carry a packed collider handle as user data, which is how
 * events and ray hits find their way back to components.
 */
#include "engine/physics/physics.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/assert.hpp"
#include "engine/data/registry.hpp"

namespace mm {

namespace {

// Puts the handle index in the upper 32 bits and the generation in the lower: index 2, generation
// 5 gives 0x0000000200000005. collider_of splits it the same way, so the two must change together.
std::uint64_t pack(const Collider& c) { return (std::uint64_t(c.handle_index()) << 32) | c.handle_generation(); }

// Calls fn on the object's live behaviours. The targets are gathered first because fn may add or
// remove components, which would upset a loop over the live list. Each one is checked again just
// before its call, as an earlier call may have destroyed or disabled it. An exception is logged,
// and the remaining behaviours still get their turn.
template <class Fn>
void each_live_behaviour(SceneObject& object, Engine& engine, const char* step, Fn fn) {
  std::vector<Ref<Behaviour>> targets;
  for (const auto& c : object.components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) targets.emplace_back(b);
  for (auto& ref : targets) {
    Behaviour* b = ref.get();
    if (!b || !b->live()) continue;
    try {
      fn(*b);
    } catch (const std::exception& e) {
      engine.log().errorf("{}: {}.{}: {}", b->object().path(), b->type_name(), step, e.what());
    }
  }
}

}  // namespace

// Can be null when the engine has no physics system, so the callers here test it.
PhysicsSystem* physics_of(Engine& engine) { return engine.system<PhysicsSystem>(); }

// --- colliders ---

Rigidbody* Collider::attached_rigidbody() const { return object().get_component<Rigidbody>(); }

void Collider::on_enable() {
  if (auto* p = physics_of(engine())) p->add(*this);
}

void Collider::on_disable() {
  if (auto* p = physics_of(engine())) p->remove(*this);
}

// Metres, above 0 (a shape without volume has no collisions); 10 km at most.
constexpr Range kColliderSize{1e-4, 1e4};

void Collider::describe(TypeBuilder<Collider>& t) {
  t.field("isTrigger", &Collider::isTrigger)
      .field("center", &Collider::center)
      .field("friction", &Collider::friction)
      .field("bounciness", &Collider::bounciness)
      .field("layer", &Collider::layer);
}

ShapeDef BoxCollider::shape() const {
  ShapeDef s;
  s.kind = ShapeKind::Box;
  // size is the full edge length while the world takes half extents: an edge of 2 becomes 1.
  s.half_extents = size * 0.5f;
  s.center = center;
  return s;
}
void BoxCollider::describe(TypeBuilder<BoxCollider>& t) { t.field("size", &BoxCollider::size, kColliderSize); }

ShapeDef SphereCollider::shape() const {
  ShapeDef s;
  s.kind = ShapeKind::Sphere;
  s.radius = radius;
  s.center = center;
  return s;
}
void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
  t.field("radius", &SphereCollider::radius, kColliderSize);
}

ShapeDef CapsuleCollider::shape() const {
  ShapeDef s;
  s.kind = ShapeKind::Capsule;
  s.radius = radius;
  s.height = height;
  s.center = center;
  return s;
}
void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
  // Height may be 0, unlike the other sizes: build_shape then makes the capsule a sphere of the
  // given radius.
  t.field("radius", &CapsuleCollider::radius, kColliderSize)
      .field("height", &CapsuleCollider::height, Range{0.0, kColliderSize.max});
}

ShapeDef MeshCollider::shape() const {
  ShapeDef s;
  s.kind = ShapeKind::Mesh;
  s.center = center;
  s.vertices = vertices;
  s.indices = checked_indices();
  return s;
}

namespace {
// With 4 vertices, 0 to 3 pass, while -1 and 4 do not.
bool names_a_vertex(int index, std::size_t vertices) {
  return index >= 0 && static_cast<std::size_t>(index) < vertices;
}
}  // namespace

// Rejects bad mesh data by throwing, with the position and value of the first wrong index. An
// empty triangle list passes here and is refused only when the body is created.
void MeshCollider::created() {
  if (triangles.size() % 3 != 0)
    throw std::invalid_argument("triangles: " + std::to_string(triangles.size()) +
                                " indices; expected three per triangle");
  for (std::size_t i = 0; i < triangles.size(); ++i)
    if (!names_a_vertex(triangles[i], vertices.size()))
      throw std::invalid_argument("triangles: entry " + std::to_string(i) + " is " + std::to_string(triangles[i]) +
                                  "; expected a vertex index from 0 to " + std::to_string(int(vertices.size()) - 1));
}

// Checks the indices again each time a shape is made, since the lists may have changed after
// created(). Bad triangles are left out whole, so the rest keep their grouping in threes. If none
// remain, create_body refuses the empty mesh and add() logs it.
std::vector<std::uint32_t> MeshCollider::checked_indices() const {
  std::vector<std::uint32_t> out;
  out.reserve(triangles.size());
  MM_ASSERT(triangles.size() % 3 == 0,
            "MeshCollider.triangles on " + object().path() + " ends in an incomplete triangle");
  // The bound skips an incomplete last triangle: with 7 indices, t takes 0 and 3, and stops at 6.
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    const bool whole =
        names_a_vertex(a, vertices.size()) && names_a_vertex(b, vertices.size()) && names_a_vertex(c, vertices.size());
    MM_ASSERT(whole, "MeshCollider.triangles on " + object().path() + " has an index that names no vertex (triangle " +
                         std::to_string(t / 3) + "): it is left out");
    if (!whole) continue;
    for (int i : {a, b, c}) out.push_back(static_cast<std::uint32_t>(i));
  }
  return out;
}
void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
  t.field("vertices", &MeshCollider::vertices).field("triangles", &MeshCollider::triangles);
}

// --- rigid bodies ---

Collider* Rigidbody::collider() const { return object().get_component<Collider>(); }

void Rigidbody::set_kinematic(bool kinematic) {
  // Stored even when there is no body yet, because add() reads it when it creates one.
  kinematic_ = kinematic;
  Collider* c = collider();
  auto* p = physics_of(engine());
  if (c && p && c->body()) p->world().set_kinematic(c->body(), kinematic);
}

void Rigidbody::set_freeze_rotation(bool freeze) {
  freezeRotation = freeze;
  Collider* c = collider();
  auto* p = physics_of(engine());
  if (c && p && c->body()) p->world().set_freeze_rotation(c->body(), freeze);
}

// Without a body the force is dropped, not kept for later.
void Rigidbody::AddForce(glm::vec3 force) {
  Collider* c = collider();
  auto* p = physics_of(engine());
  if (c && p && c->body()) p->world().add_force(c->body(), force);
}

glm::vec3 Rigidbody::velocity() const {
  Collider* c = collider();
  auto* p = physics_of(engine());
  return (c && p && c->body()) ? p->world().velocity(c->body()) : glm::vec3(0.0f);
}

void Rigidbody::set_velocity(glm::vec3 v) {
  Collider* c = collider();
  auto* p = physics_of(engine());
  if (c && p && c->body()) p->world().set_velocity(c->body(), v);
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
  t.field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("useGravity", &Rigidbody::useGravity)
      .field("freezeRotation", &Rigidbody::freezeRotation)
      .property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::set_kinematic);
}

// --- the system ---

void PhysicsSystem::add(Collider& c) {
  // Adding a collider again replaces its body, so changed fields take effect and no second body is
  // left behind.
  if (c.body_) remove(c);
  SceneObject& o = c.object();
  BodyDef def;
  def.shape = c.shape();
  def.position = o.position();
  def.rotation = o.rotation();
  def.scale = o.lossy_scale();
  def.trigger = c.isTrigger;
  def.friction = c.friction;
  def.restitution = c.bounciness;
  def.layer = c.layer;
  // Stores a handle instead of a pointer, so an event that outlives its collider can be detected.
  def.user = pack(c);
  if (Rigidbody* rb = c.attached_rigidbody()) {
    def.mass = rb->mass;
    def.kinematic = rb->kinematic_;
    def.freeze_rotation = rb->freezeRotation;
    def.gravity = rb->useGravity;
    // drag is a per-second coefficient; the world takes the share of velocity lost per second.
    def.linear_damping = 1.0f - std::exp(-std::max(0.0f, rb->drag));
    // Drag 0 gives 0, 0.5 gives about 0.39, and large values approach 1. Negative drag counts as
    // 0, which keeps the result inside the [0, 1] that create_body accepts.
    def.angular_damping = 1.0f - std::exp(-std::max(0.0f, rb->angularDrag));
  }
  try {
    c.body_ = world_->create_body(def);
  } catch (const std::invalid_argument& e) {
    // The collider keeps an empty body_ and gets no slot, so the per-step loops and remove() pass
    // it by.
    c.engine().log().errorf("{}: {}: no body: {}", o.path(), c.type_name(), e.what());
    return;
  }
  // The body was just made from the current pose, so there is nothing to sync.
  c.pose_dirty_ = false;
  // Remembering the index lets remove() find the entry without a search; it must match the
  // position of the entry added next.
  c.slot_ = colliders_.size();
  colliders_.emplace_back(&c);
}

void PhysicsSystem::remove(Collider& c) {
  if (!c.body_) return;
  world_->destroy_body(c.body_);
  c.body_ = {};
  // The slot is cleared only if it still holds this collider, so an outdated index cannot wipe out
  // another one's entry.
  if (c.slot_ < colliders_.size() && colliders_[c.slot_].get() == &c) {
    // A hole is left instead of erasing, so the slots of the other colliders stay correct.
    colliders_[c.slot_].reset();
    ++empty_slots_;
  }
  // Closes the holes once they are more than half the list: 3 of 5 slots does it, 2 of 5 does not.
  // This spreads the cost of moving entries over many removals.
  if (empty_slots_ * 2 > colliders_.size()) {
    std::erase_if(colliders_, [](const Ref<Collider>& r) { return !r; });
    // Erasing shifted the entries, so every collider left must learn its new index before the next
    // removal.
    for (std::size_t i = 0; i < colliders_.size(); ++i) colliders_[i].get()->slot_ = i;
    empty_slots_ = 0;
  }
}

// Each scene starts with a fresh world, so the old collider entries and the hole count are dropped
// along with it.
void PhysicsSystem::scene_loaded(Scene&) {
  world_ = std::make_unique<PhysicsWorld>();
  colliders_.clear();
  empty_slots_ = 0;
}

void PhysicsSystem::scene_unloading(Scene&) { last_triggers_.clear(); }

void PhysicsSystem::sync_moved_objects() {
  for (auto& ref : colliders_) {
    Collider* c = ref.get();
    // Only objects moved since the last sync are written; setting every pose would disturb bodies
    // that are simulating on their own.
    if (!c || !c->pose_dirty_) continue;
    world_->set_pose(c->body_, c->object().position(), c->object().rotation());
    c->pose_dirty_ = false;
  }
}

void PhysicsSystem::write_back_dynamic() {
  for (auto& ref : colliders_) {
    Collider* c = ref.get();
    if (!c) continue;
    Rigidbody* rb = c->attached_rigidbody();
    // Colliders without a Rigidbody, kinematic ones and triggers are skipped: their objects are
    // not moved by the simulation.
    if (!rb || rb->kinematic_ || c->isTrigger) continue;
    Pose p = world_->pose(c->body_);
    c->object().set_pose(p.position, p.rotation);
    c->pose_dirty_ = false;  // the move came from the body itself
  }
}

void PhysicsSystem::physics_step(Engine&, double step) {
  // Must come before the step and the write-back, or the body's old pose would overwrite a move
  // made by the scene.
  sync_moved_objects();
  world_->step(static_cast<float>(step));
  write_back_dynamic();
}

Collider* PhysicsSystem::collider_of(std::uint64_t user) const {
  auto index = static_cast<std::uint32_t>(user >> 32);
  auto generation = static_cast<std::uint32_t>(user & 0xFFFFFFFFu);
  return static_cast<Collider*>(HandleTable::get().resolve(index, generation));
}

void PhysicsSystem::physics_reports(Engine& engine) {
  // Copies: a report may disable bodies, which edits the world's lists.
  std::vector<TriggerEvent> triggers(world_->trigger_entries().begin(), world_->trigger_entries().end());
  std::vector<ContactEvent> contacts(world_->contact_entries().begin(), world_->contact_entries().end());
  // Holds the entries of the latest report only, so it is emptied even when nothing was entered.
  last_triggers_.clear();
  ++reported_steps_;
  for (const auto& e : triggers) {
    Ref<Collider> trigger(collider_of(e.trigger_user)), other(collider_of(e.other_user));
    // A collider may be gone since the step, or destroyed by a handler earlier in this loop; its
    // entry is then skipped.
    if (!trigger || !other) continue;
    last_triggers_.push_back({trigger, other});
    each_live_behaviour(trigger->object(), engine, "on_trigger_enter", [&](Behaviour& b) {
      if (Collider* o = other.get()) b.on_trigger_enter(*o);
    });
    // Handlers on the trigger's side have just run and may have destroyed either collider, so both
    // are tested again before the other side is told.
    if (!trigger || !other) continue;
    each_live_behaviour(other->object(), engine, "on_trigger_enter", [&](Behaviour& b) {
      if (Collider* t = trigger.get()) b.on_trigger_enter(*t);
    });
  }
  for (const auto& e : contacts) {
    Ref<Collider> a(collider_of(e.a_user)), b(collider_of(e.b_user));
    if (!a || !b) continue;
    // The event's normal points toward a, and b receives it negated, so it points toward whichever
    // side is told. For a resting on b, a gets (0, 1, 0) and b gets (0, -1, 0).
    Collision to_a{b, &b->object(), e.point, e.normal, e.impulse};
    Collision to_b{a, &a->object(), e.point, -e.normal, e.impulse};
    each_live_behaviour(a->object(), engine, "on_collision_enter", [&](Behaviour& x) {
      if (to_a.collider) x.on_collision_enter(to_a);
    });
    if (!a || !b) continue;
    each_live_behaviour(b->object(), engine, "on_collision_enter", [&](Behaviour& x) {
      if (to_b.collider) x.on_collision_enter(to_b);
    });
  }
}

// Tells one object only, and does not add the entry to last_triggers_. The reference is tested
// before each call because a behaviour may destroy the other collider.
void PhysicsSystem::report_trigger_entry(SceneObject& target, Collider& other) {
  Ref<Collider> ref(other);
  each_live_behaviour(target, target.scene().engine(), "on_trigger_enter", [&](Behaviour& b) {
    if (Collider* o = ref.get()) b.on_trigger_enter(*o);
  });
}

std::optional<RaycastHit> PhysicsSystem::raycast(glm::vec3 from, glm::vec3 dir, float max_distance,
                                                 std::uint32_t layer_mask, const Collider* ignore) const {
  // A null ignore, or a collider without a body, passes an empty id.
  auto hit = world_->ray_cast(from, dir, max_distance, layer_mask, ignore ? ignore->body_ : BodyId{});
  if (!hit) return std::nullopt;
  Collider* c = collider_of(hit->user);
  // A hit whose collider no longer resolves counts as no hit; the ray is not continued to whatever
  // lies behind it.
  if (!c) return std::nullopt;
  return RaycastHit{Ref<Collider>(c), &c->object(), hit->point, hit->normal, hit->distance};
}

void register_physics_types() {
  register_type<Collider, Component>("Collider");
  register_type<BoxCollider, Collider>("BoxCollider");
  register_type<SphereCollider, Collider>("SphereCollider");
  register_type<CapsuleCollider, Collider>("CapsuleCollider");
  register_type<MeshCollider, Collider>("MeshCollider");
  register_type<Rigidbody, Component>("Rigidbody");
}

}  // namespace mm
