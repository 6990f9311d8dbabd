/*
 * Runs Recast's stages over one tile and packs the outcome for Detour. Each stage reads what the
 * one before it made: voxel spans, eroded walkable area, regions, contours, polygons, height
 * detail. Every intermediate sits in a RecastPtr, so an early return frees whatever exists by
 * then. One CaptureContext is passed through all the stages, and failed() puts the messages it
 * gathered into the result's error. A tile with nothing to walk on returns neither data nor error,
 * so callers must not take null data for a failure.
 */
#include "engine/nav/nav_tile.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>

#include <memory>

#include "engine/nav/nav_impl.hpp"

namespace mm {

namespace {

// Keeps Recast's warnings and errors so a failed tile can say why.
class CaptureContext : public rcContext {
 public:
  CaptureContext() : rcContext(true) { enableTimer(false); }
  std::string messages;

 protected:
  // The text is appended by its given length, and messages are joined in order: two warnings "a"
  // and "b" read "a; b".
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_PROGRESS) return;
    if (!messages.empty()) messages += "; ";
    messages.append(msg, static_cast<std::size_t>(len));
  }
};

// Recast objects come from Recast's own allocator, so plain delete would be wrong; overload
// resolution picks the matching free function for each type.
struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

NavTileResult failed(const NavTileInput& in, const char* step, const CaptureContext& ctx) {
  NavTileResult r;
  r.error = "navigation mesh: tile (" + std::to_string(in.tile_x) + ", " + std::to_string(in.tile_z) + ") failed at " +
            step + (ctx.messages.empty() ? std::string() : ": " + ctx.messages);
  return r;
}

// Voxelises the tile's triangles and keeps the open spans an agent fits in.
RecastPtr<rcCompactHeightfield> walkable_spans(const NavTileInput& in, CaptureContext& ctx) {
  const rcConfig& cfg = in.config;
  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return nullptr;
  const int triangle_count = static_cast<int>(in.triangles.size() / 3);
  // Both steps write into the same heightfield, and the solids must be in before the filters run,
  // or floors buried inside a solid would still be judged as open ground.
  if (!rcRasterizeTriangles(&ctx, in.vertices, in.vertex_count, in.triangles.data(), in.areas.data(), triangle_count,
                            *solid, cfg.walkableClimb) ||
      !fill_nav_solids(ctx, *solid, in))
    return nullptr;
  // This filter can make a span walkable again when it lies within a climb of a walkable one
  // below. It has to run before the next two, which would otherwise have their removals undone.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
  RecastPtr<rcCompactHeightfield> open(rcAllocCompactHeightfield());
  if (!open || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *open)) return nullptr;
  return open;
}

NavTileResult detour_data(const NavTileInput& in, rcPolyMesh& poly, const rcPolyMeshDetail& detail) {
  // The path filter accepts polygons by flag, so a polygon left at 0 stays in the tile but no
  // query will use it.
  for (int i = 0; i < poly.npolys; ++i) poly.flags[i] = poly.areas[i] == RC_WALKABLE_AREA ? kNavWalkFlag : 0;
  dtNavMeshCreateParams p{};
  p.verts = poly.verts;
  p.vertCount = poly.nverts;
  p.polys = poly.polys;
  p.polyAreas = poly.areas;
  p.polyFlags = poly.flags;
  p.polyCount = poly.npolys;
  p.nvp = poly.nvp;
  p.detailMeshes = detail.meshes;
  p.detailVerts = detail.verts;
  p.detailVertsCount = detail.nverts;
  p.detailTris = detail.tris;
  p.detailTriCount = detail.ntris;
  p.tileX = in.tile_x;
  p.tileY = in.tile_z;
  // Bounds come from the polygon mesh, not from the config: Recast has already taken the border
  // off these, while the config's box is still widened by it.
  rcVcopy(p.bmin, poly.bmin);
  rcVcopy(p.bmax, poly.bmax);
  // These are in metres, unlike the config's walkable values, which count voxels.
  p.walkableHeight = in.agent_height;
  p.walkableRadius = in.agent_radius;
  p.walkableClimb = in.agent_climb;
  p.cs = in.config.cs;
  p.ch = in.config.ch;
  p.buildBvTree = true;
  NavTileResult r;
  if (!dtCreateNavMeshData(&p, &r.data, &r.size)) {
    const std::string tile =
        "navigation mesh: tile (" + std::to_string(in.tile_x) + ", " + std::to_string(in.tile_z) + ")";
    r.error = poly.nverts >= 0xffff ? tile + " has " + std::to_string(poly.nverts) +
                                          " vertices, more than 16-bit indices hold; lower tile_size"
                                    : tile + ": Detour rejected the polygon data";
  }
  return r;
}

}  // namespace

NavTileResult build_nav_tile(const NavTileInput& in) {
  const rcConfig& cfg = in.config;
  CaptureContext ctx;
  RecastPtr<rcCompactHeightfield> open = walkable_spans(in, ctx);
  if (!open) return failed(in, "voxelisation", ctx);
  // Erosion must precede the regions: it pulls the walkable area back from walls by the agent's
  // radius, so the mesh describes where the agent's centre may be.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *open)) return failed(in, "erosion", ctx);
  // Watershed regions grow from the distance field, so that is built first; the monotone partition
  // needs none.
  const bool regions =
      in.partition == NavPartition::watershed
          ? rcBuildDistanceField(&ctx, *open) &&
                rcBuildRegions(&ctx, *open, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)
          : rcBuildRegionsMonotone(&ctx, *open, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
  if (!regions) return failed(in, "regions", ctx);

  RecastPtr<rcContourSet> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *open, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return failed(in, "contours", ctx);
  if (contours->nconts == 0) return {};

  RecastPtr<rcPolyMesh> poly(rcAllocPolyMesh());
  if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) return failed(in, "polygons", ctx);
  RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *open, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
    return failed(in, "height detail", ctx);
  // Detour refuses a tile without polygons, so leaving here keeps an empty tile from being
  // reported as an error.
  if (poly->npolys == 0) return {};
  return detour_data(in, *poly, *detail);
}

}  // namespace mm
