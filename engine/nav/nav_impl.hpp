#pragma once
// Private to engine/nav: the Detour objects behind NavMesh, and the build and cache steps that
// make them.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/navmesh.hpp"

namespace mm {

// Walkable polygons carry this flag; the query filter includes only it.
inline constexpr unsigned short kNavWalkFlag = 0x01;

struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  int tiles_x = 0, tiles_z = 0;  // the tile grid, from the mesh origin along +X and +Z
  int polygons = 0;
  // Scratch for queries, sized from the polygon count so no route is cut short.
  std::vector<dtPolyRef> path_polys;
  std::vector<float> straight;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl();
};

// Creates an empty tiled Detour mesh (square tiles of tile_width m from origin), its id bits
// split between tiles and polygons. Fails (with a message) when that many tiles leave too few
// bits for polygons.
std::unique_ptr<NavMesh::Impl> create_nav_impl(glm::vec3 origin, float tile_width, int tiles_x, int tiles_z,
                                               std::string* error);
// Where dtCreateNavMeshData puts a tile's bounding-volume nodes, and the tile's whole size,
// from the counts in its header.
struct NavTileLayout {
  std::int64_t bv_offset = 0, size = 0;
};
NavTileLayout nav_tile_layout(const dtMeshHeader& header);

// Hands tile data (allocated with dtAlloc, size matching its layout) to the mesh, which frees
// it. Checks that the tile's polygon count fits the mesh's polygon id bits.
bool add_nav_tile(NavMesh::Impl& impl, unsigned char* data, int size, std::string* error);
// Sets up the query object once every tile is in.
bool finish_nav_impl(NavMesh::Impl& impl, std::string* error);

std::unique_ptr<NavMesh::Impl> build_nav_impl(const NavGeometry& geometry, const NavBuildSettings& settings,
                                              std::string* error);

std::uint64_t nav_cache_key(const NavGeometry& geometry, const NavBuildSettings& settings);
// Null with *reason set when the file is missing, unreadable, truncated, corrupt or made for
// another key.
std::unique_ptr<NavMesh::Impl> read_nav_cache(const std::filesystem::path& file, std::uint64_t key,
                                              std::string* reason);
bool write_nav_cache(const NavMesh::Impl& impl, std::uint64_t key, const std::filesystem::path& file,
                     std::string* error);

// FNV-1a, 64-bit: the cache key and the cache file's payload check.
inline std::uint64_t fnv1a(const void* data, std::size_t size, std::uint64_t hash = 0xcbf29ce484222325ull) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
  return hash;
}

inline void set_error(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}
// set_error, then false: `return fail(error, "...");`
inline bool fail(std::string* error, std::string message) {
  set_error(error, std::move(message));
  return false;
}

}  // namespace mm
