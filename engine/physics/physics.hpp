#pragma once
// Physics on scene objects: rigid bodies and colliders as components, the system that keeps
// them in a PhysicsWorld, and the reports behaviours receive after each physics step.
//
// A collider makes one body. With a Rigidbody on the same object the body is dynamic (or
// kinematic); without one it is static, and follows its object when code moves it. Bodies
// follow their objects' transforms when code moves them (teleports, re-parenting), and
// dynamic bodies move their objects after each step.
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/physics_world.hpp"

namespace mm {

class Rigidbody;
class PhysicsSystem;

class Collider : public Component {
 public:
  bool isTrigger = false;
  glm::vec3 center{0.0f};  // offset from the object's origin, in its local axes (metres)
  float friction = 0.5f;
  float bounciness = 0.0f;
  std::uint32_t layer = 1;  // collision layer bit(s)

  // The body's shape in the object's local space, before the object's scale.
  virtual ShapeDef shape() const = 0;

  Rigidbody* attached_rigidbody() const;
  BodyId body() const { return body_; }

  void on_enable() override;
  void on_disable() override;
  void on_transform_changed() override { pose_dirty_ = true; }

  static void describe(TypeBuilder<Collider>& t);

 protected:
  Collider() { listen_to_pose(); }

 private:
  friend class PhysicsSystem;
  BodyId body_;
  std::size_t slot_ = 0;  // index in the system's collider list while it has a body
  bool pose_dirty_ = true;
};

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};  // metres, along the local axes
  ShapeDef shape() const override;
  static void describe(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ShapeDef shape() const override;
  static void describe(TypeBuilder<SphereCollider>& t);
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;  // end to end, along local Y
  ShapeDef shape() const override;
  static void describe(TypeBuilder<CapsuleCollider>& t);
};

// Static triangle geometry (the city's meshes). Vertices in the object's local space.
class MeshCollider : public Collider {
 public:
  std::vector<glm::vec3> vertices;
  std::vector<int> triangles;  // three vertex indices per triangle
  ShapeDef shape() const override;
  // Scene files are checked when loaded: whole triangles of valid vertex indices.
  void created() override;
  // The triangles as indices, leaving out (with an assert) any triangle with an index that
  // names no vertex and an incomplete last one.
  std::vector<std::uint32_t> checked_indices() const;
  static void describe(TypeBuilder<MeshCollider>& t);
};

class Rigidbody : public Component {
 public:
  float mass = 1.0f;  // kg
  float drag = 0.0f;  // share of velocity lost per second
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool freezeRotation = false;  // stays upright: characters
  // Freezes (or frees) the rotation of a body already in the world, as freezeRotation does
  // when the body is built.
  void set_freeze_rotation(bool freeze);

  bool isKinematic() const { return kinematic_; }
  void set_kinematic(bool kinematic);
  // Applied over the next physics step only (newtons).
  void AddForce(glm::vec3 force);
  glm::vec3 velocity() const;
  void set_velocity(glm::vec3 v);

  static void describe(TypeBuilder<Rigidbody>& t);

 private:
  friend class PhysicsSystem;
  Collider* collider() const;
  bool kinematic_ = false;
};

// What on_collision_enter receives.
struct Collision {
  Ref<Collider> collider;  // the other object's collider
  SceneObject* other = nullptr;
  glm::vec3 point{0.0f}, normal{0.0f};  // normal points toward the receiving object
  float impulse = 0.0f;
};

struct RaycastHit {
  Ref<Collider> collider;
  SceneObject* object = nullptr;
  glm::vec3 point{0.0f}, normal{0.0f};
  float distance = 0.0f;
};

class PhysicsSystem : public EngineSystem {
 public:
  PhysicsWorld& world() { return *world_; }

  // Nearest solid collider along dir within max_distance; triggers never block rays.
  std::optional<RaycastHit> raycast(glm::vec3 from, glm::vec3 dir, float max_distance,
                                    std::uint32_t layer_mask = kAllLayers, const Collider* ignore = nullptr) const;
  // Reports a trigger entry of `other` into `target`'s behaviours, as the physics step would.
  void report_trigger_entry(SceneObject& target, Collider& other);

  void physics_step(Engine& engine, double step) override;
  void physics_reports(Engine& engine) override;
  void scene_loaded(Scene& scene) override;
  void scene_unloading(Scene& scene) override;

  void add(Collider& c);
  void remove(Collider& c);
  std::size_t body_count() const { return colliders_.size() - empty_slots_; }

  // The trigger entries of the last physics step, as they were delivered (debug views), and
  // how many steps have reported so far.
  struct TriggerEntry {
    Ref<Collider> trigger, other;
  };
  const std::vector<TriggerEntry>& last_trigger_entries() const { return last_triggers_; }
  std::uint64_t reported_steps() const { return reported_steps_; }

 private:
  void sync_moved_objects();
  void write_back_dynamic();
  Collider* collider_of(std::uint64_t user) const;

  std::unique_ptr<PhysicsWorld> world_ = std::make_unique<PhysicsWorld>();
  // In the order the bodies were made; a removed body leaves an empty slot until half the
  // list is empty, so removal is O(1) amortised and the order of the others is kept.
  std::vector<Ref<Collider>> colliders_;
  std::size_t empty_slots_ = 0;
  std::vector<TriggerEntry> last_triggers_;
  std::uint64_t reported_steps_ = 0;
};

PhysicsSystem* physics_of(Engine& engine);
void register_physics_types();

}  // namespace mm
