/*
 * Owns the Detour mesh and query behind NavMesh. An Impl is set up in a fixed order:
 * create_nav_impl makes an empty tile grid, add_nav_tile hands it one tile at a time and counts
 * polygons, and finish_nav_impl sizes the search buffers from that count, so it must come last.
 * load_or_build prefers a cache file and falls back to building, then tries to write the file for
 * next time. The statistics and debug triangles are read back from the tiles themselves.
 */
#include <DetourAlloc.h>

#include <algorithm>
#include <cstdio>

#include "engine/nav/nav_impl.hpp"

namespace mm {

namespace {

// Polygon references are 32 bits: tile, polygon and salt ids share them, and Detour wants at
// least 10 bits of salt.
constexpr int kTileAndPolyBits = 22;
// Detour's node pool indexes nodes with 16 bits.
constexpr int kMaxSearchNodes = 65534;

// The smallest number of bits that can number count things: 1 gives 0, 5 gives 3, 8 gives 3. The
// cap at 30 keeps the shift inside an int.
int bits_for(int count) {
  int bits = 0;
  while (bits < 30 && (1 << bits) < count) ++bits;
  return bits;
}

// Detour sizes the bounding-volume tree at two nodes per polygon but fills one fewer; the
// zeroed node left over reads as a leaf box at the tile's low corner, so a query there would
// find polygon 0 wherever it lies. Turn such nodes into empty boxes that skip to the next.
void disarm_spare_bv_nodes(unsigned char* data) {
  const auto* header = reinterpret_cast<const dtMeshHeader*>(data);
  // The tile has not been added yet, so Detour has set no pointers into it and the offset must be
  // worked out from the header.
  auto* nodes = reinterpret_cast<dtBVNode*>(data + nav_tile_layout(*header).bv_offset);
  // With 5 polygons the tree uses nodes 0 to 8 and holds 10, so only node 9 is looked at.
  for (int i = std::max(2 * header->polyCount - 1, 0); i < header->bvNodeCount; ++i) {
    dtBVNode& n = nodes[i];
    // Only an untouched zero node is changed; one already rewritten has i = -1 and is passed over,
    // so a second run does no harm.
    if (n.i != 0 || n.bmax[0] != 0 || n.bmax[1] != 0 || n.bmax[2] != 0) continue;
    n.bmin[0] = n.bmin[1] = n.bmin[2] = 0xffff;
    // Detour reads a negative i as the number of nodes to skip when the box misses, and a node
    // with i of 0 or more as a leaf.
    n.i = -1;
  }
}

}  // namespace

// Must follow the order in which Detour packs a tile, each part rounded up to 4 bytes (13 becomes
// 16). A vertex takes 12 bytes, three floats, and a detail triangle takes 4. The sums are 64-bit
// so that large counts in a header cannot overflow an int.
NavTileLayout nav_tile_layout(const dtMeshHeader& h) {
  auto part = [](std::int64_t bytes) { return (bytes + 3) & ~std::int64_t{3}; };
  NavTileLayout l;
  l.bv_offset = part(sizeof(dtMeshHeader)) + part(std::int64_t{12} * h.vertCount) +
                part(std::int64_t{sizeof(dtPoly)} * h.polyCount) + part(std::int64_t{sizeof(dtLink)} * h.maxLinkCount) +
                part(std::int64_t{sizeof(dtPolyDetail)} * h.detailMeshCount) +
                part(std::int64_t{12} * h.detailVertCount) + part(std::int64_t{4} * h.detailTriCount);
  l.size = l.bv_offset + part(std::int64_t{sizeof(dtBVNode)} * h.bvNodeCount) +
           part(std::int64_t{sizeof(dtOffMeshConnection)} * h.offMeshConCount);
  return l;
}

NavMesh::Impl::~Impl() {
  // The query points into the mesh, so it is freed first. Both calls accept null, which matters
  // when setup stopped halfway.
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

std::unique_ptr<NavMesh::Impl> create_nav_impl(glm::vec3 origin, float tile_width, int tiles_x, int tiles_z,
                                               std::string* error) {
  const std::int64_t tiles = std::int64_t{tiles_x} * tiles_z;
  // The count is compared as 64-bit before the cast, so a huge grid cannot wrap to a small number.
  // A 100 x 100 grid is 10000 tiles and needs 14 bits, leaving 8 for polygons, or 256 per tile. At
  // 20000 tiles only 7 are left and the grid is refused.
  const int tile_bits = tiles > (1 << kTileAndPolyBits) ? kTileAndPolyBits : bits_for(static_cast<int>(tiles));
  const int poly_bits = kTileAndPolyBits - tile_bits;
  if (tiles_x <= 0 || tiles_z <= 0 || poly_bits < 8) {
    set_error(error, "navigation mesh: a grid of " + std::to_string(tiles_x) + " x " + std::to_string(tiles_z) +
                         " tiles leaves too few polygon ids per tile; raise tile_size");
    return nullptr;
  }
  dtNavMeshParams p{};
  p.orig[0] = origin.x;
  p.orig[1] = origin.y;
  p.orig[2] = origin.z;
  p.tileWidth = p.tileHeight = tile_width;
  p.maxTiles = static_cast<int>(tiles);
  p.maxPolys = 1 << poly_bits;
  auto impl = std::make_unique<NavMesh::Impl>();
  impl->tiles_x = tiles_x;
  impl->tiles_z = tiles_z;
  impl->mesh = dtAllocNavMesh();
  if (!impl->mesh || dtStatusFailed(impl->mesh->init(&p))) {
    set_error(error, "navigation mesh: could not set up the tile grid");
    return nullptr;
  }
  return impl;
}

// Takes over the data whatever happens: on success the mesh frees it, on failure it is freed here.
// The caller must not use or free it afterwards.
bool add_nav_tile(NavMesh::Impl& impl, unsigned char* data, int size, std::string* error) {
  const auto* header = reinterpret_cast<const dtMeshHeader*>(data);
  const int max_polys = impl.mesh->getParams()->maxPolys;
  // A polygon index beyond the id bits would not fit in a reference, so such a tile is refused
  // before Detour sees it.
  if (header->polyCount > max_polys) {
    set_error(error, "navigation mesh: tile (" + std::to_string(header->x) + ", " + std::to_string(header->y) +
                         ") has " + std::to_string(header->polyCount) + " polygons, more than its " +
                         std::to_string(max_polys) + " ids; lower tile_size");
    dtFree(data);
    return false;
  }
  disarm_spare_bv_nodes(data);
  if (dtStatusFailed(impl.mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
    set_error(error, "navigation mesh: tile (" + std::to_string(header->x) + ", " + std::to_string(header->y) +
                         ") was rejected (bad data or a duplicate position)");
    // Freed only after the message is built, because header points into this same block; Detour
    // takes ownership only when addTile succeeds.
    dtFree(data);
    return false;
  }
  impl.polygons += header->polyCount;
  return true;
}

// The node count is four per polygon within limits: 100 polygons get 2048, 5000 get 20000, and
// 20000 would want 80000 but get 65534.
bool finish_nav_impl(NavMesh::Impl& impl, std::string* error) {
  impl.query = dtAllocNavMeshQuery();
  // A search can hold a polygon once per tile side it is entered from, hence the factor.
  const int nodes = std::clamp(impl.polygons * 4, 2048, kMaxSearchNodes);
  if (!impl.query || dtStatusFailed(impl.query->init(impl.mesh, nodes))) {
    set_error(error, "navigation mesh: could not set up path queries");
    return false;
  }
  impl.filter.setIncludeFlags(kNavWalkFlag);
  impl.filter.setExcludeFlags(0);
  // Gives find_path room for as many entries as the mesh has polygons, and at least one because
  // Detour rejects a zero-length buffer. The buffer is shared by all searches on this mesh, so
  // they must not run at the same time.
  impl.path_polys.resize(std::max(impl.polygons, 1));
  return true;
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                        std::string* error) {
  auto impl = build_nav_impl(geometry, settings, error);
  return impl ? std::make_unique<NavMesh>(std::move(impl)) : nullptr;
}

std::string NavMesh::cache_key(const NavGeometry& geometry, const NavBuildSettings& settings) {
  // Sixteen hex digits and the terminator. Zero padding keeps the names equally long: 0x2a becomes
  // 000000000000002a.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(nav_cache_key(geometry, settings)));
  return hex;
}

std::unique_ptr<NavMesh> NavMesh::load_or_build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                                const std::filesystem::path& cache_dir, NavCacheInfo* info,
                                                std::string* error) {
  // Stands in when the caller passes no info, so the code below can write to out without checking.
  NavCacheInfo local;
  NavCacheInfo& out = info ? *info : local;
  out = {};
  out.key = cache_key(geometry, settings);
  const std::uint64_t key = nav_cache_key(geometry, settings);
  if (!cache_dir.empty()) {
    out.file = cache_dir / (out.key + ".navmesh");
    std::error_code ec;
    // The error code overload does not throw; a file that cannot be checked counts as absent and
    // the mesh is built.
    if (std::filesystem::exists(out.file, ec)) {
      // A cache file that cannot be used is no error: control falls through to the build, and the
      // new mesh is written to the same path.
      if (auto impl = read_nav_cache(out.file, key, &out.rebuild_reason)) {
        out.from_cache = true;
        return std::make_unique<NavMesh>(std::move(impl));
      }
    }
  }
  auto mesh = build(geometry, settings, error);
  if (!mesh) return nullptr;
  if (cache_dir.empty()) out.write_error = "no cache folder given";
  else write_nav_cache(*mesh->impl_, key, out.file, &out.write_error);
  return mesh;
}

NavMeshStats NavMesh::stats() const {
  NavMeshStats s;
  s.polygons = impl_->polygons;
  // The bounds start inside out, so the first tile replaces both; with no tiles they are set to
  // zero at the end instead of leaking these values.
  s.bounds_min = glm::vec3(1e30f);
  s.bounds_max = glm::vec3(-1e30f);
  const dtNavMesh& mesh = *impl_->mesh;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    // Slots that hold no tile have a null header.
    if (!tile || !tile->header) continue;
    ++s.tiles;
    s.bounds_min =
        glm::min(s.bounds_min, glm::vec3(tile->header->bmin[0], tile->header->bmin[1], tile->header->bmin[2]));
    s.bounds_max =
        glm::max(s.bounds_max, glm::vec3(tile->header->bmax[0], tile->header->bmax[1], tile->header->bmax[2]));
  }
  if (s.tiles == 0) s.bounds_min = s.bounds_max = glm::vec3(0.0f);
  return s;
}

std::vector<glm::vec3> NavMesh::debug_triangles() const {
  std::vector<glm::vec3> out;
  const dtNavMesh& mesh = *impl_->mesh;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      // Off-mesh connections have no detail mesh, so indexing detailMeshes with p is valid only
      // for ground polygons.
      if (poly.getType() != DT_POLYTYPE_GROUND) continue;
      const dtPolyDetail& detail = tile->detailMeshes[p];
      for (int t = 0; t < detail.triCount; ++t) {
        // Each detail triangle takes four bytes: three corner indices, then edge flags, which are
        // not read here.
        const unsigned char* tri = &tile->detailTris[(detail.triBase + t) * 4];
        for (int k = 0; k < 3; ++k) {
          // Indices below vertCount name the polygon's own corners, and higher ones name extra
          // detail vertices. In a four-sided polygon, 2 is its third corner and 5 is the detail
          // vertex at vertBase + 1.
          const float* v = tri[k] < poly.vertCount
                               ? &tile->verts[poly.verts[tri[k]] * 3]
                               : &tile->detailVerts[(detail.vertBase + tri[k] - poly.vertCount) * 3];
          out.emplace_back(v[0], v[1], v[2]);
        }
      }
    }
  }
  return out;
}

}  // namespace mm
