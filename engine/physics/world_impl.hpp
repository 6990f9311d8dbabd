#pragma once
// Private to engine/physics: the Bullet objects behind PhysicsWorld and their bookkeeping.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/physics_world.hpp"

namespace mm {

inline btVector3 to_bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion to_bt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::vec3 to_glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline glm::quat to_glm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Bullet's body sits at the shape's centre, `offset` away from the body's own origin.
inline btTransform body_transform(glm::vec3 position, glm::quat rotation, glm::vec3 offset) {
  return btTransform(to_bt(rotation), to_bt(position + rotation * offset));
}

// Generation-checked storage behind BodyId and VehicleId. Generations start at 1, so a default
// id never resolves; a freed slot's generation moves on, so old ids stay dead.
template <class T, class Id>
class SlotMap {
 public:
  T* get(Id id) const {
    if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.item.get() : nullptr;
  }
  Id insert(std::unique_ptr<T> item) {
    std::uint32_t index;
    if (free_.empty()) {
      index = static_cast<std::uint32_t>(slots_.size());
      slots_.push_back({});
    } else {
      index = free_.back();
      free_.pop_back();
    }
    Slot& s = slots_[index];
    s.item = std::move(item);
    return Id{index, s.generation};
  }
  std::unique_ptr<T> remove(Id id) {
    if (!get(id)) return nullptr;
    Slot& s = slots_[id.index];
    std::unique_ptr<T> item = std::move(s.item);
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(id.index);
    return item;
  }
  std::size_t size() const { return slots_.size() - free_.size(); }
  template <class F>
  void for_each(F&& f) {
    for (Slot& s : slots_)
      if (s.item) f(*s.item);
  }

 private:
  struct Slot {
    std::unique_ptr<T> item;
    std::uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

enum class Motion { Static, Kinematic, Dynamic };

// Triangle data a mesh shape points into; it must outlive the shape.
struct BodyMeshData {
  std::vector<float> vertices;  // x, y, z per vertex, scaled
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct BodyRecord {
  BodyId id;
  std::uint64_t user = 0;
  std::uint32_t layer = 1;
  std::uint32_t collides_with = kAllLayers;
  Motion motion = Motion::Static;
  bool trigger = false;
  bool enabled = true;
  bool gravity = true;
  float mass = 0.0f;       // as defined; a kinematic body keeps it for set_kinematic(false)
  glm::vec3 offset{0.0f};  // shape centre in body space (scaled): the Bullet body sits there
  btVector3 inertia{0, 0, 0};
  VehicleId vehicle;
  // Destroyed bottom-up: the body, then its shape, then the triangles the shape reads.
  std::unique_ptr<BodyMeshData> mesh;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btRigidBody> body;
};

inline BodyRecord* record_of(const btCollisionObject* object) {
  return object ? static_cast<BodyRecord*>(object->getUserPointer()) : nullptr;
}

// Pairs are created only between bodies that can report or respond to each other.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// Nearest hit that skips triggers, layers outside the mask and one ignored object.
struct FilteredRay : btCollisionWorld::ClosestRayResultCallback {
  FilteredRay(const btVector3& from, const btVector3& to, std::uint32_t mask, const btCollisionObject* ignore)
      : ClosestRayResultCallback(from, to), mask(mask), ignore(ignore) {
    // Bullet's default convex ray test is off by millimetres and its normals by degrees on
    // round shapes; the GJK cast is exact.
    m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override;
  std::uint32_t mask;
  const btCollisionObject* ignore;
};

struct WheelRaycaster : btVehicleRaycaster {
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
  btCollisionWorld* world = nullptr;
  const BodyRecord* chassis = nullptr;
};

struct VehicleRecord {
  VehicleId id;
  BodyId chassis;
  VehicleDef def;
  int driven_wheels = 0;
  float throttle = 0.0f, brake = 0.0f, steer = 0.0f;
  bool in_world = false;
  std::vector<WheelPose> wheels;
  WheelRaycaster raycaster;
  btRaycastVehicle::btVehicleTuning tuning;
  std::unique_ptr<btRaycastVehicle> vehicle;
};

struct PhysicsWorld::Impl {
  explicit Impl(glm::vec3 gravity);
  ~Impl();

  BodyRecord* find(BodyId id) const { return bodies.get(id); }
  void add_to_world(BodyRecord& r);
  void remove_from_world(BodyRecord& r);
  void set_motion(BodyRecord& r, Motion motion);
  void wake_around(const BodyRecord& r);
  void forget(BodyId id);  // ends its overlaps silently and drops its pending events
  void collect_events();

  void apply_vehicle_controls(float dt);
  void refresh_wheels(VehicleRecord& v);
  void attach_vehicle(VehicleRecord& v);
  void detach_vehicle(VehicleRecord& v);

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  glm::vec3 gravity;

  SlotMap<BodyRecord, BodyId> bodies;
  SlotMap<VehicleRecord, VehicleId> vehicles;

  std::vector<std::uint64_t> touching;  // pair keys touching after the last step, sorted
  std::vector<TriggerEvent> trigger_events;
  std::vector<ContactEvent> contact_events;
  // Lists replaced since the last step, kept so spans handed out earlier stay readable.
  std::vector<std::vector<TriggerEvent>> retired_triggers;
  std::vector<std::vector<ContactEvent>> retired_contacts;
};

}  // namespace mm
