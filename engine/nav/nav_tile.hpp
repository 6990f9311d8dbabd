#pragma once
// Private to engine/nav: one tile of the Recast voxel pipeline, from triangles to Detour tile
// data. Tiles are independent, so several may be built at once (one call per thread).
#include <Recast.h>

#include <string>
#include <vector>

#include "engine/nav/navmesh.hpp"

namespace mm {

struct NavTileInput {
  rcConfig config;  // bmin/bmax already widened by the border
  int tile_x = 0, tile_z = 0;
  const float* vertices = nullptr;  // the whole geometry, xyz
  int vertex_count = 0;
  std::vector<int> triangles;                                 // 3 vertex indices per triangle overlapping the tile
  std::vector<unsigned char> areas;                           // one per triangle: RC_WALKABLE_AREA or RC_NULL_AREA
  const std::uint32_t* all_indices = nullptr;                 // the whole geometry, 3 per triangle
  const unsigned char* all_areas = nullptr;                   // one per triangle of the whole geometry
  std::vector<NavGeometry::Solid> solids;                     // the solids overlapping the tile
  float agent_height = 0, agent_radius = 0, agent_climb = 0;  // m, stored in the tile
  NavPartition partition = NavPartition::monotone;
};

struct NavTileResult {
  unsigned char* data = nullptr;  // dtAlloc'd; null when the tile has nothing walkable
  int size = 0;
  std::string error;  // set when the build failed
};

NavTileResult build_nav_tile(const NavTileInput& input);
// Fills the inside of the tile's solids into the heightfield, so only their outside surfaces
// can be floors.
bool fill_nav_solids(rcContext& ctx, rcHeightfield& solid, const NavTileInput& input);

}  // namespace mm
