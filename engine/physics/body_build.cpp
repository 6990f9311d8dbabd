// Turning a BodyDef into a Bullet body: checks first, then the shape, then the body.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "engine/physics/world_impl.hpp"

namespace mm {
namespace {

std::string str(glm::vec3 v) {
  std::ostringstream s;
  s << '(' << v.x << ", " << v.y << ", " << v.z << ')';
  return s.str();
}

// Reports a bad field by throwing std::invalid_argument; layer 0, for example, gives "create_body:
// BodyDef.layer must be at least one layer bit, got 0". Since it never returns, the checks below
// can treat the following lines as having valid input.
template <class T>
[[noreturn]] void fail(const char* field, const char* expected, const T& got) {
  std::ostringstream s;
  s << "create_body: BodyDef." << field << " must be " << expected << ", got " << got;
  throw std::invalid_argument(s.str());
}

bool positive(glm::vec3 v) { return finite(v) && v.x > 0 && v.y > 0 && v.z > 0; }
bool positive(float f) { return std::isfinite(f) && f > 0; }
bool in_unit(float f) { return std::isfinite(f) && f >= 0 && f <= 1; }

void check_mesh(const ShapeDef& s) {
  if (s.vertices.empty()) fail("shape.vertices", "non-empty for a Mesh", "none");
  // The empty test is needed on its own, because 0 % 3 is 0 and would pass.
  if (s.indices.empty() || s.indices.size() % 3 != 0)
    fail("shape.indices", "a non-zero multiple of 3 for a Mesh", s.indices.size());
  // Bullet later reads the vertices through raw pointers with these indices, so one past the end
  // must be stopped here.
  for (std::uint32_t i : s.indices)
    if (i >= s.vertices.size()) fail("shape.indices", "below the vertex count", i);
  for (glm::vec3 v : s.vertices)
    if (!finite(v)) fail("shape.vertices", "finite", str(v));
}

void check_shape(const ShapeDef& s) {
  if (!finite(s.center)) fail("shape.center", "finite", str(s.center));
  switch (s.kind) {
    case ShapeKind::Box:
      if (!positive(s.half_extents)) fail("shape.half_extents", "positive on every axis", str(s.half_extents));
      break;
    case ShapeKind::Sphere:
      if (!positive(s.radius)) fail("shape.radius", "positive", s.radius);
      break;
    case ShapeKind::Capsule:
      if (!positive(s.radius)) fail("shape.radius", "positive", s.radius);
      if (!std::isfinite(s.height) || s.height < 0) fail("shape.height", "zero or more", s.height);
      break;
    case ShapeKind::Mesh: check_mesh(s); break;
  }
}

// Runs before create_body allocates anything, so a throw leaves the world unchanged. The first bad
// field found is the one reported, shape fields first.
void check(const BodyDef& d) {
  check_shape(d.shape);
  if (!finite(d.position)) fail("position", "finite", str(d.position));
  // The length need not be 1, because create_body normalizes the rotation. It only has to be large
  // enough to divide by.
  float len = glm::length(glm::vec4(d.rotation.x, d.rotation.y, d.rotation.z, d.rotation.w));
  if (!std::isfinite(len) || len < 1e-6f) fail("rotation", "a non-zero quaternion", len);
  if (!positive(d.scale)) fail("scale", "positive on every axis", str(d.scale));
  if (!std::isfinite(d.mass) || d.mass < 0) fail("mass", "zero (static) or more", d.mass);
  if (d.shape.kind == ShapeKind::Mesh && d.mass > 0 && !d.kinematic)
    fail("shape.kind", "Box, Sphere or Capsule on a dynamic body (a Mesh is static or kinematic)", "Mesh");
  if (!std::isfinite(d.friction) || d.friction < 0) fail("friction", "zero or more", d.friction);
  if (!std::isfinite(d.restitution) || d.restitution < 0) fail("restitution", "zero or more", d.restitution);
  if (!in_unit(d.linear_damping)) fail("linear_damping", "in [0, 1]", d.linear_damping);
  if (!in_unit(d.angular_damping)) fail("angular_damping", "in [0, 1]", d.angular_damping);
  if (d.layer == 0) fail("layer", "at least one layer bit", 0);
}

// Bullet's vertex array and the triangle shape keep pointers to the data they are given, not
// copies. The scaled vertices and the indices therefore live in a BodyMeshData owned by the
// record, which must outlive the shape.
std::unique_ptr<btCollisionShape> build_mesh(const ShapeDef& s, glm::vec3 scale, BodyRecord& r) {
  auto mesh = std::make_unique<BodyMeshData>();
  mesh->vertices.reserve(s.vertices.size() * 3);
  for (glm::vec3 v : s.vertices) {
    glm::vec3 p = v * scale;
    mesh->vertices.insert(mesh->vertices.end(), {p.x, p.y, p.z});
  }
  mesh->indices.assign(s.indices.begin(), s.indices.end());
  // Both buffers are filled by now and must not grow afterwards, as a reallocation would leave
  // Bullet with dangling pointers.
  mesh->array = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(mesh->indices.size() / 3), mesh->indices.data(), 3 * int(sizeof(int)),
      static_cast<int>(s.vertices.size()), mesh->vertices.data(), 3 * int(sizeof(float)));
  auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
  // Moving the unique_ptr does not move the object it owns, so the address given to the shape
  // stays good.
  r.mesh = std::move(mesh);
  return shape;
}

// Scale is baked into the dimensions. Returns the shape's smallest radius through *inner,
// which sets the speed at which continuous collision detection starts.
std::unique_ptr<btCollisionShape> build_shape(const ShapeDef& s, glm::vec3 scale, BodyRecord& r, float* inner) {
  // A sphere cannot be stretched, so it takes the largest axis: radius 0.5 at scale (1, 3, 2)
  // becomes 1.5.
  float widest = std::max({scale.x, scale.y, scale.z});
  switch (s.kind) {
    case ShapeKind::Box: {
      glm::vec3 h = s.half_extents * scale;
      *inner = std::min({h.x, h.y, h.z});
      return std::make_unique<btBoxShape>(to_bt(h));
    }
    case ShapeKind::Sphere: *inner = s.radius * widest; return std::make_unique<btSphereShape>(*inner);
    case ShapeKind::Capsule: {
      float radius = s.radius * std::max(scale.x, scale.z);
      // The height includes both round ends, while Bullet wants only the straight part between
      // them. Radius 0.5 and height 2 at scale 1 give 1; a height below twice the radius gives 0,
      // which is a sphere.
      float cylinder = std::max(0.0f, s.height * scale.y - 2.0f * radius);
      *inner = radius;
      return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
    // An inner radius of 0 makes create_body leave continuous collision detection off for a mesh.
    case ShapeKind::Mesh: *inner = 0; return build_mesh(s, scale, r);
  }
  return nullptr;
}

// The kinematic flag wins over mass: a kinematic body of mass 5 is Kinematic, not Dynamic.
Motion motion_of(const BodyDef& d) {
  if (d.kinematic) return Motion::Kinematic;
  return d.mass > 0 ? Motion::Dynamic : Motion::Static;
}

}  // namespace

BodyId PhysicsWorld::create_body(const BodyDef& def) {
  check(def);
  auto r = std::make_unique<BodyRecord>();
  r->user = def.user;
  r->layer = def.layer;
  r->collides_with = def.collides_with;
  r->trigger = def.trigger;
  r->gravity = def.gravity;
  r->mass = def.mass;
  // The dimensions have the scale baked in, so the centre must be scaled too. pose() later takes
  // this offset away again.
  r->offset = def.shape.center * def.scale;
  float inner = 0;
  r->shape = build_shape(def.shape, def.scale, *r, &inner);
  if (def.mass > 0) r->shape->calculateLocalInertia(def.mass, r->inertia);

  // Built with mass 0 and no motion state, so Bullet starts it as static; set_motion below applies
  // the real motion.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, r->shape.get());
  info.m_startWorldTransform = body_transform(def.position, glm::normalize(def.rotation), r->offset);
  info.m_friction = def.friction;
  info.m_restitution = def.restitution;
  info.m_linearDamping = def.linear_damping;
  info.m_angularDamping = def.angular_damping;
  r->body = std::make_unique<btRigidBody>(info);
  btRigidBody& b = *r->body;
  b.setUserPointer(r.get());
  if (def.freeze_rotation) b.setAngularFactor(0);
  // Bullet still finds the overlaps of such a body but does not push anything apart;
  // collect_events reports them as trigger entries.
  if (def.trigger) b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // Bullet sweeps a sphere along the path when a body moves further than the threshold in one
  // step. With an inner radius of 0.5 that is 0.5 m, and the swept sphere of 0.4 fits inside the
  // shape.
  if (inner > 0) {
    b.setCcdMotionThreshold(inner);
    b.setCcdSweptSphereRadius(0.8f * inner);
  }
  r->motion = motion_of(def);
  impl_->set_motion(*r, r->motion);

  BodyRecord& rec = *r;
  // The insert empties r, so the record is reached through rec from here on.
  rec.id = impl_->bodies.insert(std::move(r));
  impl_->add_to_world(rec);
  return rec.id;
}

}  // namespace mm
