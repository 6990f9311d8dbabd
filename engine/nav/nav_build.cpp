/*
 * Turns raw triangles into a tiled Detour mesh. The geometry and settings are checked first,
 * because the later steps index vertices and convert sizes to int without checks of their own. The
 * settings then become cell counts in one rcConfig, the bounds become a grid of square tiles, and
 * triangles and solids are sorted into the tiles they can affect. Worker threads build the tiles
 * independently; the calling thread alone adds the results to the mesh, in grid order. The first
 * error makes the whole build return null.
 */
#include <DetourAlloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

#include "engine/core/math.hpp"
#include "engine/nav/nav_impl.hpp"
#include "engine/nav/nav_tile.hpp"

namespace mm {

namespace {

// Recast keeps span heights in 13 bits, and tile-local cell coordinates in 16.
constexpr int kMaxSpanCells = RC_SPAN_MAX_HEIGHT;
constexpr int kMaxTileCells = 0xffff;

std::string fmt_float(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

bool check_geometry(const NavGeometry& g, std::string* error) {
  if (g.indices.empty()) return fail(error, "navigation geometry has no triangles");
  if (g.indices.size() % 3 != 0)
    return fail(error,
                "navigation geometry has " + std::to_string(g.indices.size()) + " indices; expected 3 per triangle");
  // Recast takes its counts as int, and with three floats per vertex the float count has to fit
  // one as well, hence the division by 3.
  if (g.vertices.size() > static_cast<std::size_t>(INT32_MAX / 3) || g.indices.size() > INT32_MAX)
    return fail(error, "navigation geometry is too large");
  // One NaN or infinite coordinate would spoil the bounds, and the whole tile grid is derived from
  // them.
  for (std::size_t i = 0; i < g.vertices.size(); ++i) {
    const glm::vec3& v = g.vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
      return fail(error, "navigation geometry: vertex " + std::to_string(i) + " is not finite");
  }
  // Later code reads g.vertices[g.indices[i]] directly and passes the indices on as const int*.
  // Staying below the vertex count, itself limited above, keeps both valid.
  for (std::size_t i = 0; i < g.indices.size(); ++i) {
    if (g.indices[i] >= g.vertices.size())
      return fail(error, "navigation geometry: index " + std::to_string(i) + " is " + std::to_string(g.indices[i]) +
                             ", past the " + std::to_string(g.vertices.size()) + " vertices");
  }
  const std::size_t triangles = g.indices.size() / 3;
  for (std::size_t i = 0; i < g.solids.size(); ++i) {
    const NavGeometry::Solid& s = g.solids[i];
    // The sum is taken in 64 bits: in 32 bits a first_triangle of 4294967295 plus 2 would wrap to
    // 1 and pass.
    if (std::uint64_t{s.first_triangle} + s.triangle_count > triangles)
      return fail(error, "navigation geometry: solid " + std::to_string(i) + " runs past the " +
                             std::to_string(triangles) + " triangles");
  }
  return true;
}

bool check_settings(const NavBuildSettings& s, std::string* error) {
  // One row per float setting. ok holds the range test, already evaluated when the table is built;
  // the other fields only feed the message.
  struct Rule {
    const char* name;
    float value;
    bool ok;
    const char* expected;
  };
  const Rule rules[] = {
      {"cell_size", s.cell_size, s.cell_size > 0, "> 0 m"},
      {"cell_height", s.cell_height, s.cell_height > 0, "> 0 m"},
      {"agent_height", s.agent_height, s.agent_height > 0, "> 0 m"},
      {"agent_radius", s.agent_radius, s.agent_radius >= 0, ">= 0 m"},
      {"agent_max_climb", s.agent_max_climb, s.agent_max_climb >= 0, ">= 0 m"},
      {"agent_max_slope", s.agent_max_slope, s.agent_max_slope >= 0 && s.agent_max_slope < 90, "in [0, 90) degrees"},
      {"min_region_area", s.min_region_area, s.min_region_area >= 0, ">= 0 m^2"},
      {"merge_region_area", s.merge_region_area, s.merge_region_area >= 0, ">= 0 m^2"},
      {"max_edge_length", s.max_edge_length, s.max_edge_length >= 0, ">= 0 m"},
      {"max_edge_error", s.max_edge_error, s.max_edge_error >= 0, ">= 0 m"},
      {"detail_sample_distance", s.detail_sample_distance, s.detail_sample_distance >= 0, ">= 0 m"},
      {"detail_max_error", s.detail_max_error, s.detail_max_error >= 0, ">= 0 m"},
      {"tile_size", s.tile_size, s.tile_size >= 0, ">= 0 m"},
  };
  for (const Rule& r : rules) {
    // The comparisons above are false for NaN, so a NaN setting fails here too; an infinite
    // one would become cell counts no int holds.
    if (!r.ok || !std::isfinite(r.value))
      return fail(error, std::string("navigation build settings: ") + r.name + " is " + fmt_float(r.value) +
                             ", expected " + r.expected);
  }
  return true;
}

// Tiles are laid from origin along +X and +Z. tile_width is a whole number of cells, so the last
// tiles can reach past top.
struct Grid {
  glm::vec3 origin{0.0f}, top{0.0f};  // geometry bounds
  int tile_cells = 0, tiles_x = 0, tiles_z = 0;
  float tile_width = 0;  // m
};

// Cells any one setting may come to: far more than a tile holds, far from an int's end.
constexpr int kMaxCellCount = 1 << 20;

// Converts metres to cells, rounding against the agent: height and radius go up, climb goes down.
// With cell_size 0.3 a radius of 0.5 m is 1.67 cells and becomes 2; with cell_height 0.2 a climb
// of 0.5 m is 2.5 cells and becomes 2. The width, height and tile size are filled in by make_grid,
// the bounds by tile_inputs.
rcConfig make_config(const NavBuildSettings& s) {
  rcConfig c{};
  c.cs = s.cell_size;
  c.ch = s.cell_height;
  c.walkableSlopeAngle = s.agent_max_slope;
  c.walkableHeight = clamped_int(std::ceil(s.agent_height / s.cell_height), 0, kMaxCellCount);
  c.walkableClimb = clamped_int(std::floor(s.agent_max_climb / s.cell_height), 0, kMaxCellCount);
  c.walkableRadius = clamped_int(std::ceil(s.agent_radius / s.cell_size), 0, kMaxCellCount);
  c.maxEdgeLen = clamped_int(s.max_edge_length / s.cell_size, 0, kMaxCellCount);
  c.maxSimplificationError = s.max_edge_error / s.cell_size;
  // Areas are divided by the area of a cell: 2 m^2 at a cell_size of 0.5 m is 2 / 0.25 = 8 cells.
  c.minRegionArea = clamped_int(s.min_region_area / (s.cell_size * s.cell_size), 0, kMaxCellCount);
  c.mergeRegionArea = clamped_int(s.merge_region_area / (s.cell_size * s.cell_size), 0, kMaxCellCount);
  c.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  // Recast takes 0 as no extra height samples, so a distance under 0.9 of a cell turns the
  // sampling off.
  c.detailSampleDist = s.detail_sample_distance < 0.9f * s.cell_size ? 0.0f : s.detail_sample_distance;
  c.detailSampleMaxError = s.detail_max_error;
  c.borderSize = c.walkableRadius + 3;  // so tiles agree along their shared edges
  return c;
}

// Fills grid and the size fields of cfg. The height and width limits are tested as floats before
// rcCalcGridSize turns the same extents into ints.
bool make_grid(const NavGeometry& g, const NavBuildSettings& s, rcConfig& cfg, Grid& grid, std::string* error) {
  rcCalcBounds(&g.vertices[0].x, static_cast<int>(g.vertices.size()), &grid.origin.x, &grid.top.x);
  if ((grid.top.y - grid.origin.y) / s.cell_height >= kMaxSpanCells)
    return fail(error, "navigation geometry is " + fmt_float(grid.top.y - grid.origin.y) + " m tall, more than " +
                           std::to_string(kMaxSpanCells) + " cells of cell_height");
  // The grid's cell counts must be ints: Recast converts them unchecked.
  const float widest = std::max(grid.top.x - grid.origin.x, grid.top.z - grid.origin.z);
  // Written as a negated comparison so that a NaN or infinite quotient is refused too.
  if (!(widest / s.cell_size < static_cast<float>(kMaxCellCount)))
    return fail(error, "navigation geometry is " + fmt_float(widest) + " m wide, more than " +
                           std::to_string(kMaxCellCount) + " cells of cell_size");
  int cells_x = 0, cells_z = 0;
  rcCalcGridSize(&grid.origin.x, &grid.top.x, s.cell_size, &cells_x, &cells_z);
  // A given tile_size is rounded to whole cells, at least 8: 10 m at 0.3 m per cell gives 33
  // cells, so the tile is really 9.9 m wide. With tile_size 0 the longer side of the geometry sets
  // the size.
  grid.tile_cells = s.tile_size > 0 ? std::max(8, clamped_int(std::round(s.tile_size / s.cell_size), 0, kMaxCellCount))
                                    : std::max(cells_x, cells_z);
  cfg.tileSize = grid.tile_cells;
  // The border is added on both sides: 64 tile cells with a borderSize of 5 make a field 74 cells
  // wide.
  cfg.width = cfg.height = grid.tile_cells + 2 * cfg.borderSize;
  if (cfg.width >= kMaxTileCells)
    return fail(error,
                "navigation mesh: a tile of " + std::to_string(grid.tile_cells) + " cells is too wide; set tile_size");
  // Rounds up so that a partly filled last tile is kept: 100 cells in tiles of 33 need 4 tiles.
  // The max keeps one tile along an axis with no extent.
  grid.tiles_x = std::max(1, (cells_x + grid.tile_cells - 1) / grid.tile_cells);
  grid.tiles_z = std::max(1, (cells_z + grid.tile_cells - 1) / grid.tile_cells);
  grid.tile_width = grid.tile_cells * s.cell_size;
  return true;
}

// Marks the triangles no steeper than walkableSlopeAngle and leaves the rest at RC_NULL_AREA.
// Winding counts, since Recast takes the normal from it: a floor wound to face down stays
// unwalkable.
std::vector<unsigned char> walkable_areas(const NavGeometry& g, const rcConfig& cfg) {
  const auto triangle_count = static_cast<int>(g.indices.size() / 3);
  std::vector<unsigned char> areas(static_cast<std::size_t>(triangle_count), RC_NULL_AREA);
  rcContext quiet(false);
  rcMarkWalkableTriangles(&quiet, cfg.walkableSlopeAngle, &g.vertices[0].x, static_cast<int>(g.vertices.size()),
                          reinterpret_cast<const int*>(g.indices.data()), triangle_count, areas.data());
  return areas;
}

// Starts inside out so that the first vertex sets both corners. The y of each corner holds a world
// z.
struct Footprint {
  glm::vec2 lo{1e30f}, hi{-1e30f};  // xz bounds
};

// count must be above 0, or the inside-out bounds come back unchanged.
Footprint footprint(const NavGeometry& g, std::uint32_t first_triangle, std::uint32_t count) {
  Footprint f;
  for (std::size_t i = 3 * std::size_t{first_triangle}; i < 3 * (std::size_t{first_triangle} + count); ++i) {
    const glm::vec3& v = g.vertices[g.indices[i]];
    f.lo = glm::min(f.lo, glm::vec2(v.x, v.z));
    f.hi = glm::max(f.hi, glm::vec2(v.x, v.z));
  }
  return f;
}

// Sorts triangles and solids into the tiles whose bordered bounds they touch.
std::vector<NavTileInput> tile_inputs(const NavGeometry& g, const NavBuildSettings& s, const rcConfig& cfg,
                                      const Grid& grid, const std::vector<unsigned char>& areas) {
  const auto triangle_count = static_cast<std::uint32_t>(g.indices.size() / 3);
  const float* verts = &g.vertices[0].x;
  const int* tris = reinterpret_cast<const int*>(g.indices.data());

  std::vector<NavTileInput> tiles(static_cast<std::size_t>(grid.tiles_x * grid.tiles_z));
  const float border = cfg.borderSize * cfg.cs;
  for (int tz = 0; tz < grid.tiles_z; ++tz) {
    for (int tx = 0; tx < grid.tiles_x; ++tx) {
      NavTileInput& t = tiles[tz * grid.tiles_x + tx];
      t.config = cfg;
      // Neighbouring bounds overlap by the border on each side. With 9.9 m tiles and a 1.5 m
      // border, tile 1 runs from 8.4 m to 21.3 m past the origin.
      t.config.bmin[0] = grid.origin.x + tx * grid.tile_width - border;
      t.config.bmin[1] = grid.origin.y;
      t.config.bmin[2] = grid.origin.z + tz * grid.tile_width - border;
      t.config.bmax[0] = grid.origin.x + (tx + 1) * grid.tile_width + border;
      t.config.bmax[1] = grid.top.y;
      t.config.bmax[2] = grid.origin.z + (tz + 1) * grid.tile_width + border;
      t.tile_x = tx;
      t.tile_z = tz;
      // The vertices, indices and areas are raw pointers into the caller's arrays, which must stay
      // alive and unchanged until the tiles are built.
      t.vertices = verts;
      t.vertex_count = static_cast<int>(g.vertices.size());
      t.all_indices = g.indices.data();
      t.all_areas = areas.data();
      t.agent_height = s.agent_height;
      t.agent_radius = s.agent_radius;
      t.agent_climb = s.agent_max_climb;
      t.partition = s.partition;
    }
  }
  // The clamp keeps points on the far edge in the last tile: 20 m along two 10 m tiles floors to 2
  // and becomes 1.
  auto tile_of = [&](float v, float origin, int count) {
    return clamped_int(std::floor((v - origin) / grid.tile_width), 0, count - 1);
  };
  auto for_tiles = [&](const Footprint& f, auto&& add) {
    // Widening by the border also gives a shape to tiles that see it only in their border. With 10
    // m tiles and a 1.5 m border, a triangle from 10.5 m to 12 m spans 9 m to 13.5 m and goes to
    // tiles 0 and 1.
    const int x0 = tile_of(f.lo.x - border, grid.origin.x, grid.tiles_x);
    const int x1 = tile_of(f.hi.x + border, grid.origin.x, grid.tiles_x);
    const int z0 = tile_of(f.lo.y - border, grid.origin.z, grid.tiles_z);
    const int z1 = tile_of(f.hi.y + border, grid.origin.z, grid.tiles_z);
    for (int tz = z0; tz <= z1; ++tz)
      for (int tx = x0; tx <= x1; ++tx) add(tiles[tz * grid.tiles_x + tx]);
  };
  for (std::uint32_t i = 0; i < triangle_count; ++i) {
    for_tiles(footprint(g, i, 1), [&](NavTileInput& t) {
      // The two lists grow together, so areas[k] belongs to the three indices from triangles[3 *
      // k].
      t.triangles.insert(t.triangles.end(), tris + 3 * i, tris + 3 * i + 3);
      t.areas.push_back(areas[i]);
    });
  }
  for (const NavGeometry::Solid& solid : g.solids) {
    // Without this an empty solid could still land in a one-tile grid, where both ends of its
    // inside-out footprint clamp to tile 0.
    if (solid.triangle_count == 0) continue;
    // The solid's range still counts triangles of the whole geometry, so it goes with all_indices
    // and not with the tile's own list.
    for_tiles(footprint(g, solid.first_triangle, solid.triangle_count),
              [&](NavTileInput& t) { t.solids.push_back(solid); });
  }
  return tiles;
}

// Tiles share nothing while they are built, so they are spread over the cores.
std::vector<NavTileResult> build_tiles(const std::vector<NavTileInput>& inputs) {
  std::vector<NavTileResult> results(inputs.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // The atomic counter hands each index to one thread, which writes only that slot of results,
    // so no lock is needed. A tile without triangles keeps its default result.
    for (std::size_t i = next++; i < inputs.size(); i = next++)
      if (!inputs[i].triangles.empty()) results[i] = build_nav_tile(inputs[i]);
  };
  // hardware_concurrency may return 0, hence the max. The calling thread works as well, so 8 cores
  // and 20 tiles start 7 more threads.
  const std::size_t threads = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), inputs.size());
  std::vector<std::thread> pool;
  for (std::size_t i = 1; i < threads; ++i) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return results;
}

}  // namespace

std::unique_ptr<NavMesh::Impl> build_nav_impl(const NavGeometry& geometry, const NavBuildSettings& settings,
                                              std::string* error) {
  if (!check_geometry(geometry, error) || !check_settings(settings, error)) return nullptr;
  rcConfig cfg = make_config(settings);
  Grid grid;
  if (!make_grid(geometry, settings, cfg, grid, error)) return nullptr;

  // A grid with too many tiles for Detour's id bits fails here, before any tile is built.
  auto impl = create_nav_impl(grid.origin, grid.tile_width, grid.tiles_x, grid.tiles_z, error);
  if (!impl) return nullptr;

  const std::vector<unsigned char> areas = walkable_areas(geometry, cfg);
  // The inputs are a temporary that lives until build_tiles returns, which is long enough because
  // it joins its threads first.
  std::vector<NavTileResult> results = build_tiles(tile_inputs(geometry, settings, cfg, grid, areas));
  std::string first_error;
  // The loop goes on after an error because tile data not yet handed over must be freed here. A
  // failure in add_nav_tile sets first_error too, which turns the remaining rounds into frees.
  for (NavTileResult& r : results) {
    if (first_error.empty()) first_error = r.error;
    if (!first_error.empty()) {
      dtFree(r.data);
      continue;
    }
    if (r.data) add_nav_tile(*impl, r.data, r.size, &first_error);
  }
  if (!first_error.empty()) {
    set_error(error, first_error);
    return nullptr;
  }
  // Tiles can build without an error and still hold nothing, for example when every triangle is
  // steeper than agent_max_slope.
  if (impl->polygons == 0) {
    set_error(error, "navigation geometry has no surface the agent can walk on");
    return nullptr;
  }
  if (!finish_nav_impl(*impl, error)) return nullptr;
  return impl;
}

}  // namespace mm
