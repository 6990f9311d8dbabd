/*
 * Ties scenes and their objects to the navigation mesh. When a scene goes live, the system drops
 * the old mesh, reads the scene's settings, gathers its static colliders and loads or builds a
 * mesh from them. Each NavMeshAgent then creates a NavAgent on that mesh when first needed, steps
 * it in update() and writes the resulting pose to its object. The pose version noted after each
 * write is how the component tells its own moves from those of other code.
 */
#include "engine/nav/navigation.hpp"

#include <chrono>

#include "engine/data/registry.hpp"
#include "engine/physics/physics.hpp"

namespace mm {

void Codec<NavMeshPath>::read(NavMeshPath& out, const nlohmann::json& v, const ResolveContext& ctx) {
  out.path.clear();
  if (v.is_null()) return;
  Codec<std::vector<glm::vec3>>::read(out.path.corners, v, ctx);
}

// Only the corners are written; the complete flag is not, so reading a path back does not restore
// it.
nlohmann::json Codec<NavMeshPath>::write(const NavMeshPath& p) {
  return Codec<std::vector<glm::vec3>>::write(p.path.corners);
}

namespace {

// False has two meanings, told apart by the error text: a plain JSON false leaves it empty and
// just means no mesh, while bad settings fill it in. Keys that are absent keep the defaults
// already in s. On an error, s may hold some of the new values, so it must not be used.
bool read_settings(const nlohmann::json& v, NavBuildSettings& s, std::string* error) {
  if (v.is_boolean()) return v.get<bool>();
  if (!v.is_object()) {
    *error = "settings.navmesh: expected true, false or an object of build settings";
    return false;
  }
  // A setting missing from this table is rejected as unknown, so a new one has to be added here
  // too.
  struct Entry {
    const char* name;
    float* value;
  } entries[] = {{"cell_size", &s.cell_size},
                 {"cell_height", &s.cell_height},
                 {"agent_height", &s.agent_height},
                 {"agent_radius", &s.agent_radius},
                 {"agent_max_climb", &s.agent_max_climb},
                 {"agent_max_slope", &s.agent_max_slope},
                 {"tile_size", &s.tile_size}};
  for (auto it = v.begin(); it != v.end(); ++it) {
    bool known = false;
    for (auto& e : entries)
      if (it.key() == e.name) {
        known = true;
        if (!it.value().is_number()) {
          *error = std::string("settings.navmesh.") + e.name + ": expected a number";
          return false;
        }
        *e.value = it.value().get<float>();
      }
    if (!known) {
      *error = "settings.navmesh." + it.key() + ": unknown build setting";
      return false;
    }
  }
  return true;
}

// Box, sphere and capsule all go in as rotated boxes; a collider of another kind, mesh aside, adds
// nothing. The local centre is scaled, then rotated, then moved: at position (10, 0, 0) with scale
// 2 and no rotation, centre (1, 0, 0) lands at (12, 0, 0).
void add_collider(NavGeometry& g, const Collider& c) {
  const SceneObject& o = c.object();
  glm::vec3 scale = o.lossy_scale();
  glm::quat rot = o.rotation();
  glm::vec3 center = o.position() + rot * (scale * c.center);
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    g.add_box(center, 0.5f * box->size * glm::abs(scale), rot);
  } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    // The largest axis scale sets the size: radius 0.5 at scale (1, 3, 2) gives r = 1.5, a cube 3
    // m wide that encloses the sphere.
    float r = sphere->radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    g.add_box(center, glm::vec3(r), rot);
  } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    float r = capsule->radius * std::max(std::abs(scale.x), std::abs(scale.z));
    g.add_box(center, glm::vec3(r, 0.5f * capsule->height * std::abs(scale.y), r), rot);
  } else if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
    // Vertices go through the whole world matrix, so the centre is added before it, in local
    // space, and not taken from the world-space value above.
    glm::mat4 m = o.world_matrix();
    std::vector<glm::vec3> verts;
    verts.reserve(mesh->vertices.size());
    for (const auto& v : mesh->vertices) verts.push_back(glm::vec3(m * glm::vec4(v + c.center, 1.0f)));
    g.add_triangles(verts, mesh->checked_indices(), false);
  }
}

}  // namespace

NavGeometry NavigationSystem::static_geometry(const Scene& scene) {
  NavGeometry g;
  scene.walk([&](SceneObject& o) {
    if (!o.active_in_hierarchy()) return true;
    if (o.get_component<Rigidbody>()) return true;
    for (const auto& comp : o.components())
      if (auto* c = dynamic_cast<const Collider*>(comp.get()); c && c->live() && !c->isTrigger) add_collider(g, *c);
    return true;
  });
  return g;
}

void NavigationSystem::scene_live(Scene& scene) {
  // Dropped before anything can return, so a scene that wants no mesh, or fails to get one, never
  // runs on the last scene's.
  mesh_.reset();
  const auto& settings = scene.settings();
  if (!settings.contains("navmesh")) return;
  NavBuildSettings build;
  std::string error;
  if (!read_settings(settings["navmesh"], build, &error)) {
    if (!error.empty()) scene.engine().log().errorf("scene '{}': {}", scene.name(), error);
    return;
  }
  NavGeometry geometry = static_geometry(scene);
  if (geometry.empty()) {
    scene.engine().log().warningf("scene '{}' asks for a navigation mesh but has no static colliders", scene.name());
    return;
  }
  auto began = std::chrono::steady_clock::now();
  NavCacheInfo info;
  mesh_ = NavMesh::load_or_build(geometry, build, cache_dir_, &info, &error);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  if (!mesh_) {
    scene.engine().log().errorf("scene '{}': no navigation mesh: {}", scene.name(), error);
    return;
  }
  // A failed cache write is only a warning, since the mesh itself is usable.
  if (!info.write_error.empty()) scene.engine().log().warningf("navigation mesh not cached: {}", info.write_error);
  scene.engine().log().infof("navigation mesh for '{}': {} polygons, {} in {:.0f} ms", scene.name(),
                             mesh_->stats().polygons, info.from_cache ? "from cache" : "built", ms);
}

const NavMesh* navmesh_of(Engine& engine) {
  auto* nav = engine.system<NavigationSystem>();
  return nav ? nav->mesh() : nullptr;
}

// --- agent ---

NavAgentSettings NavMeshAgent::settings() const {
  NavAgentSettings s;
  s.speed = speed;
  s.stopping_distance = stoppingDistance;
  s.angular_speed_deg = angularSpeed;
  s.acceleration = acceleration;
  return s;
}

NavAgent* NavMeshAgent::agent() {
  // Systems live as long as the engine: look ours up once, not every frame.
  if (!system_) system_ = engine().system<NavigationSystem>();
  const NavMesh* mesh = system_ ? system_->mesh() : nullptr;
  // The NavAgent was made from a mesh that is no longer there, so it goes too.
  if (!mesh) {
    agent_.reset();
    return nullptr;
  }
  // Another mesh means a new NavAgent, started from the object's present pose; the old destination
  // is not carried over.
  if (!agent_ || agent_mesh_ != mesh) {
    agent_ = std::make_unique<NavAgent>(*mesh, object().position(), settings());
    agent_->set_rotation(object().rotation());
    agent_mesh_ = mesh;
    written_pose_ = object().pose_version();
  } else if (object().pose_version() != written_pose_) {
    agent_->warp(object().position());  // code moved the object: a teleport
    written_pose_ = object().pose_version();
  }
  // Copied on every call, so a change to speed or another field counts from the next step.
  agent_->settings() = settings();
  return agent_.get();
}

bool NavMeshAgent::SetDestination(glm::vec3 target) {
  StepTimer timer(engine().step_times(), StepTimes::Navigation);
  NavAgent* a = agent();
  if (!a) return false;
  a->set_destination(target);
  // Arrival counts as success too, since an agent already at its target may have no path left to
  // walk.
  return a->has_path() || a->arrived();
}

// Plans directly on the mesh without touching the NavAgent, so a route being walked is not
// disturbed. The path is cleared before the mesh is checked, so no old corners survive a failure;
// yet after false it may hold the corners of a partial route.
bool NavMeshAgent::CalculatePath(glm::vec3 target, NavMeshPath& path) {
  StepTimer timer(engine().step_times(), StepTimes::Navigation);
  const NavMesh* mesh = navmesh_of(engine());
  path.path.clear();
  if (!mesh) return false;
  return mesh->find_path(object().position(), target, path.path);
}

// These getters do not create the NavAgent; until there is one they answer 0, false and the
// object's own position.
float NavMeshAgent::remaining_distance() const { return agent_ ? agent_->remaining_distance() : 0.0f; }
bool NavMeshAgent::has_path() const { return agent_ && agent_->has_path(); }
glm::vec3 NavMeshAgent::destination() const { return agent_ ? agent_->destination() : object().position(); }

void NavMeshAgent::update() {
  StepTimer timer(engine().step_times(), StepTimes::Navigation);
  // Fetched before the isStopped test, so a stopped agent still follows a change of mesh or a
  // teleport.
  NavAgent* a = agent();
  if (!a || isStopped || time().delta <= 0.0) return;
  glm::vec3 p = a->step(time().deltaf());
  // The version must be read after set_pose. Were it read before, the next agent() call would take
  // this move for someone else's and warp.
  object().set_pose(p, a->rotation());
  written_pose_ = object().pose_version();
}

void NavMeshAgent::describe(TypeBuilder<NavMeshAgent>& t) {
  t.field("speed", &NavMeshAgent::speed)
      .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .field("angularSpeed", &NavMeshAgent::angularSpeed)
      .field("acceleration", &NavMeshAgent::acceleration)
      .field("isStopped", &NavMeshAgent::isStopped);
}

void register_nav_types() { register_type<NavMeshAgent, Behaviour>("NavMeshAgent"); }

}  // namespace mm
