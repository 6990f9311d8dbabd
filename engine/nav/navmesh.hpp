#pragma once
// The navigation service: a walkable-surface mesh built from world-space collider triangles,
// path queries on it, and a disk cache of built meshes. Units: metres, degrees; Y is up.
// A NavMesh owns one query object, so it is for the main thread only (no locking).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace mm {

// World-space triangles of the static colliders the mesh is built from. Triangles are wound
// counter-clockwise seen from outside (the side their normal faces).
struct NavGeometry {
  // A run of triangles that is a closed surface: the volume inside it is solid, so the ground
  // under a building is not taken for the floor of a hollow room.
  struct Solid {
    std::uint32_t first_triangle = 0, triangle_count = 0;
  };
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;  // 3 per triangle
  std::vector<Solid> solids;

  void add_box(glm::vec3 center, glm::vec3 half_extents, glm::quat rotation = glm::quat(1, 0, 0, 0));  // solid
  void add_plane(glm::vec3 center, glm::vec2 half_size);  // horizontal, facing up; half_size is (x, z)
  // indices refer to the given vertices; closed marks the triangles as one solid.
  void add_triangles(const std::vector<glm::vec3>& vertices, const std::vector<std::uint32_t>& indices,
                     bool closed = false);
  bool empty() const { return indices.empty(); }
};

// How walkable areas are cut into convex polygons. monotone is fast whatever the obstacles;
// watershed gives rounder polygons but slows down badly (seconds per tile) when an open area
// holds many small obstacles, such as a plaza of posts.
enum class NavPartition { monotone, watershed };

// Defaults suit a human-sized agent in a city.
struct NavBuildSettings {
  float cell_size = 0.5f;               // horizontal voxel size, m
  float cell_height = 0.2f;             // vertical voxel size, m
  float agent_height = 2.0f;            // clearance needed under ceilings, m
  float agent_radius = 0.5f;            // the mesh keeps this far from walls, m
  float agent_max_climb = 0.4f;         // highest step walked up or down, m
  float agent_max_slope = 45.0f;        // steepest walkable surface, degrees
  float min_region_area = 4.0f;         // smaller isolated walkable patches are dropped, m^2
  float merge_region_area = 100.0f;     // smaller regions merge into neighbours when they can, m^2
  float max_edge_length = 12.0f;        // longest outline edge before it is split, m (0: no limit)
  float max_edge_error = 0.65f;         // how far a simplified outline may stray from the voxels, m
  float detail_sample_distance = 3.0f;  // height-detail sample spacing, m (0: no height detail)
  float detail_max_error = 0.2f;        // how far the height detail may stray from the voxels, m
  float tile_size = 64.0f;              // tile edge, m; 0 builds one tile (fails, with a message, if too big)
  NavPartition partition = NavPartition::monotone;
};

// A planned route. complete is true only when it reaches the target's polygon. A partial route
// (target unreachable) keeps the corners up to the reachable point nearest the target; corners
// are empty when either end is off the mesh.
struct NavPath {
  bool complete = false;
  std::vector<glm::vec3> corners;  // start, every turn, end (one corner when they coincide)
  void clear() {
    complete = false;
    corners.clear();
  }
  float length() const;
};

struct NavCacheInfo {
  bool from_cache = false;     // the mesh was read from file, not built
  std::string key;             // 16 hex digits: geometry + settings + format version
  std::filesystem::path file;  // <cache_dir>/<key>.navmesh
  std::string rebuild_reason;  // why an existing file was not used (empty when none existed)
  std::string write_error;     // the mesh was built but could not be cached
};

struct NavMeshStats {
  int tiles = 0;
  int polygons = 0;
  glm::vec3 bounds_min{0.0f}, bounds_max{0.0f};  // of the tiles that hold polygons, m
};

class NavMesh {
 public:
  // How far around a query point the mesh is searched: the point counts as on the mesh when a
  // polygon lies within this half-box (m). Tight vertically, so a rooftop far above a ground
  // point does not count.
  static constexpr glm::vec3 kSearchExtents{0.5f, 2.0f, 0.5f};

  // Null with *error set (when error is given) for bad geometry, bad settings or a failed build.
  static std::unique_ptr<NavMesh> build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                        std::string* error = nullptr);
  // Reads <cache_dir>/<key>.navmesh when it holds a valid mesh for exactly this geometry and
  // these settings; otherwise builds and writes the file (temp file + rename). A missing,
  // unreadable, truncated or mismatching file is rebuilt, never trusted. A cache that cannot be
  // written still returns the mesh (info->write_error says why).
  static std::unique_ptr<NavMesh> load_or_build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                                const std::filesystem::path& cache_dir, NavCacheInfo* info = nullptr,
                                                std::string* error = nullptr);
  // The cache key for this input, as load_or_build names its file.
  static std::string cache_key(const NavGeometry& geometry, const NavBuildSettings& settings);

  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Plans from one point to another, both within kSearchExtents of the mesh. Returns true only
  // for a complete path; out always holds the result (see NavPath).
  bool find_path(glm::vec3 from, glm::vec3 to, NavPath& out) const;
  // The closest mesh point within half_extents of p.
  std::optional<glm::vec3> nearest_point(glm::vec3 p, glm::vec3 half_extents = kSearchExtents) const;

  NavMeshStats stats() const;
  // Every walkable triangle of the mesh, three vertices each, for debug drawing.
  std::vector<glm::vec3> debug_triangles() const;

  struct Impl;  // made only inside engine/nav, by build and load_or_build
  explicit NavMesh(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace mm
