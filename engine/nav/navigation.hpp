#pragma once
// Navigation on scene objects. A scene whose settings ask for it ("navmesh": true, or an object
// of build settings such as {"cell_size": 0.5, "agent_radius": 0.5}) gets a navigation mesh
// when it loads, built from its static colliders (no Rigidbody, not triggers, active in the
// hierarchy), read from the disk cache when the same geometry was built before.
// NavMeshAgent walks its object toward a destination on that mesh in game time.
#include <filesystem>
#include <memory>

#include "engine/core/behaviour.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/codec.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/navmesh.hpp"

namespace mm {

// A planned path as a behaviour field (written as its corner list).
struct NavMeshPath {
  NavPath path;
  bool complete() const { return path.complete; }
  const std::vector<glm::vec3>& corners() const { return path.corners; }
};

template <>
struct Codec<NavMeshPath> {
  static const char* type_name() { return "path"; }
  static void read(NavMeshPath& out, const nlohmann::json& v, const ResolveContext& ctx);
  static nlohmann::json write(const NavMeshPath& p);
};

class NavigationSystem : public EngineSystem {
 public:
  explicit NavigationSystem(std::filesystem::path cache_dir) : cache_dir_(std::move(cache_dir)) {}

  // The mesh of the running scene; null when it asked for none or the build failed.
  const NavMesh* mesh() const { return mesh_.get(); }
  // Geometry of the scene's static colliders, in world space.
  static NavGeometry static_geometry(const Scene& scene);

  void scene_live(Scene& scene) override;
  void scene_unloading(Scene& scene) override { mesh_.reset(); }

 private:
  std::filesystem::path cache_dir_;
  std::unique_ptr<NavMesh> mesh_;
};

// The engine's navigation mesh, or null.
const NavMesh* navmesh_of(Engine& engine);

class NavMeshAgent : public Behaviour {
 public:
  float speed = 3.5f;             // m/s
  float stoppingDistance = 0.0f;  // m short of the destination
  float angularSpeed = 120.0f;    // deg/s
  float acceleration = 8.0f;      // m/s^2
  bool isStopped = false;

  // Heads for the point (or the nearest mesh point to it). False when no route could be
  // planned at all; a partial route is still walked.
  bool SetDestination(glm::vec3 target);
  // A plan from the agent's position to the target into `path`: true only for a full path
  // (a point off the mesh or unreachable is no path).
  bool CalculatePath(glm::vec3 target, NavMeshPath& path);
  float remaining_distance() const;
  bool has_path() const;
  glm::vec3 destination() const;

  void on_enable() override { agent_.reset(); }
  void update() override;
  static void describe(TypeBuilder<NavMeshAgent>& t);

 private:
  NavAgent* agent();  // made on first use, once the scene's mesh exists
  NavAgentSettings settings() const;

  std::unique_ptr<NavAgent> agent_;
  NavigationSystem* system_ = nullptr;
  const NavMesh* agent_mesh_ = nullptr;
  std::uint64_t written_pose_ = 0;  // pose version of the object after the agent last moved it
};

void register_nav_types();

}  // namespace mm
