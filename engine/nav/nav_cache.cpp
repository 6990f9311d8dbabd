// The navigation mesh cache file: a header that names the key and the tile grid, then the
// Detour data of every tile. Nothing is handed to Detour before the whole payload matches its
// checksum and every tile's counts match its size.
#include <DetourAlloc.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "engine/nav/nav_impl.hpp"

namespace mm {

namespace {

// Bump when the file layout or the build pipeline changes meshes for the same input.
constexpr std::uint32_t kCacheFormat = 1;
constexpr char kMagic[8] = {'M', 'M', 'N', 'A', 'V', 'M', 'S', 'H'};
// Stored in the machine's own byte order, like every other number in the file. A machine of the
// opposite order reads 0x04030201 and refuses the file.
constexpr std::uint32_t kByteOrder = 0x01020304;
constexpr std::uintmax_t kMaxFileBytes = 1ull << 31;

// Written and read field by field, not as one block, so struct padding stays out of the file. The
// order and types in read_header and write_nav_cache must match.
struct FileHeader {
  std::uint64_t key = 0;
  float origin[3] = {0, 0, 0};
  float tile_width = 0;
  std::int32_t tiles_x = 0, tiles_z = 0;
  std::uint32_t tile_count = 0;
  std::uint64_t payload_size = 0, payload_hash = 0;
};

// A cursor over a buffer it does not own, which must outlive it. A read past the end gives false
// or null and leaves the cursor where it was.
class Reader {
 public:
  Reader(const char* data, std::size_t size) : p_(data), end_(data + size) {}
  template <class T>
  bool get(T& v) {
    // Copied with memcpy because the bytes may not be aligned for T.
    const char* bytes = take(sizeof(T));
    if (bytes) std::memcpy(&v, bytes, sizeof(T));
    return bytes != nullptr;
  }
  const char* take(std::size_t n) {
    // Compares n with what is left instead of forming p_ + n, which a huge n would carry past the
    // buffer.
    if (static_cast<std::size_t>(end_ - p_) < n) return nullptr;
    const char* at = p_;
    p_ += n;
    return at;
  }
  std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }

 private:
  const char* p_;
  const char* end_;
};

// The counterpart of Reader::get: T's size decides how many bytes go out, so callers cast to the
// exact type that is read back. T must be trivially copyable.
template <class T>
void put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof(T));
}

bool read_header(Reader& in, FileHeader& h, std::string& why) {
  char magic[8];
  std::uint32_t format = 0, order = 0;
  if (!in.get(magic) || std::memcmp(magic, kMagic, sizeof magic) != 0) return fail(&why, "not a navigation mesh cache");
  if (!in.get(format) || !in.get(order) || order != kByteOrder || format != kCacheFormat)
    return fail(&why, "written by another cache format");
  if (!in.get(h.key) || !in.get(h.origin) || !in.get(h.tile_width) || !in.get(h.tiles_x) || !in.get(h.tiles_z) ||
      !in.get(h.tile_count) || !in.get(h.payload_size) || !in.get(h.payload_hash))
    return fail(&why, "truncated header");
  return true;
}

// Checks one tile's header against its stored size and the file's grid. The size test comes first,
// since the header is copied out of those bytes.
bool tile_fits(const char* bytes, std::int32_t size, const FileHeader& file, std::string& why) {
  if (size < static_cast<std::int32_t>(sizeof(dtMeshHeader))) return fail(&why, "tile smaller than its header");
  dtMeshHeader h;
  std::memcpy(&h, bytes, sizeof h);
  const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                        h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
  // Negative counts are refused before nav_tile_layout computes a size from them.
  for (int c : counts)
    if (c < 0) return fail(&why, "tile with negative counts");
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
    return fail(&why, "tile of another Detour format");
  // Detour's tile y is the grid's z. The grid has a single layer, numbered 0.
  if (h.x < 0 || h.x >= file.tiles_x || h.y < 0 || h.y >= file.tiles_z || h.layer != 0)
    return fail(&why, "tile outside the grid");
  if (nav_tile_layout(h).size != size) return fail(&why, "tile size does not match its counts");
  return true;
}

std::unique_ptr<NavMesh::Impl> read_tiles(Reader& in, const FileHeader& file, std::string& why) {
  const glm::vec3 origin(file.origin[0], file.origin[1], file.origin[2]);
  auto impl = create_nav_impl(origin, file.tile_width, file.tiles_x, file.tiles_z, &why);
  if (!impl) return nullptr;
  for (std::uint32_t i = 0; i < file.tile_count; ++i) {
    std::int32_t size = 0;
    // get runs first, so size is filled in before it is tested. A negative size must stop here,
    // because the cast would turn it into a huge unsigned one.
    const char* bytes = in.get(size) && size >= 0 ? in.take(static_cast<std::size_t>(size)) : nullptr;
    if (!bytes) {
      set_error(&why, "truncated tile list");
      return nullptr;
    }
    if (!tile_fits(bytes, size, file, why)) return nullptr;
    // The mesh frees its tile data itself, so each tile needs its own dtAlloc block and cannot
    // stay inside the file buffer.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(size), DT_ALLOC_PERM));
    if (!data) {
      set_error(&why, "out of memory");
      return nullptr;
    }
    std::memcpy(data, bytes, static_cast<std::size_t>(size));
    // The data now belongs to the mesh, so a failure returns without freeing it here.
    if (!add_nav_tile(*impl, data, size, &why)) return nullptr;
  }
  if (impl->polygons == 0) {
    set_error(&why, "no polygons");
    return nullptr;
  }
  if (!finish_nav_impl(*impl, &why)) return nullptr;
  return impl;
}

bool read_file(const std::filesystem::path& file, std::string& bytes, std::string& why) {
  std::error_code ec;
  // The size is tested before the resize below, so an oversized file is refused without allocating
  // memory for it.
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) return fail(&why, "cannot read: " + ec.message());
  if (size > kMaxFileBytes) return fail(&why, "file too large");
  std::ifstream in(file, std::ios::binary);
  bytes.resize(static_cast<std::size_t>(size));
  if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size))) return fail(&why, "cannot read");
  return true;
}

}  // namespace

// Chains one hash through h over everything that shapes the mesh. The counts go in before the
// arrays, so bytes cannot move from one array to the next and give the same input. Raw bytes are
// hashed: reordered triangles or -0.0 in place of 0.0 give another key, which costs only a
// rebuild.
std::uint64_t nav_cache_key(const NavGeometry& g, const NavBuildSettings& s) {
  std::uint64_t h = fnv1a(kMagic, sizeof kMagic);
  const std::uint32_t format[] = {kCacheFormat, static_cast<std::uint32_t>(DT_NAVMESH_VERSION), sizeof(dtPolyRef)};
  h = fnv1a(format, sizeof format, h);
  const std::uint64_t counts[] = {g.vertices.size(), g.indices.size(), g.solids.size()};
  h = fnv1a(counts, sizeof counts, h);
  h = fnv1a(g.vertices.data(), g.vertices.size() * sizeof(glm::vec3), h);
  h = fnv1a(g.indices.data(), g.indices.size() * sizeof(std::uint32_t), h);
  // Inside this loop s is a solid; after it, s is the settings again.
  for (const NavGeometry::Solid& s : g.solids) {
    const std::uint32_t range[] = {s.first_triangle, s.triangle_count};
    h = fnv1a(range, sizeof range, h);
  }
  // A setting that affects the mesh but is left out here would let a cache made with its old value
  // load.
  const float fields[] = {s.cell_size,       s.cell_height,     s.agent_height,           s.agent_radius,
                          s.agent_max_climb, s.agent_max_slope, s.min_region_area,        s.merge_region_area,
                          s.max_edge_length, s.max_edge_error,  s.detail_sample_distance, s.detail_max_error,
                          s.tile_size};
  h = fnv1a(fields, sizeof fields, h);
  const auto partition = static_cast<std::uint32_t>(s.partition);
  return fnv1a(&partition, sizeof partition, h);
}

// The tests run in order and stop at the first failure, whose text is kept in why. The payload
// starts where the cursor stands after the header, so its size and hash are checked on what is
// left. impl stays null unless read_tiles succeeds.
std::unique_ptr<NavMesh::Impl> read_nav_cache(const std::filesystem::path& file, std::uint64_t key,
                                              std::string* reason) {
  std::string bytes, why;
  FileHeader header;
  Reader in(nullptr, 0);
  std::unique_ptr<NavMesh::Impl> impl;
  if (read_file(file, bytes, why)) {
    in = Reader(bytes.data(), bytes.size());
    // Empty because read_header has already set why.
    if (!read_header(in, header, why)) {
    } else if (header.key != key) {
      why = "made for another key";
    } else if (header.payload_size != in.left()) {
      why = "payload is " + std::to_string(in.left()) + " bytes, expected " + std::to_string(header.payload_size);
    } else if (fnv1a(bytes.data() + (bytes.size() - in.left()), in.left()) != header.payload_hash) {
      why = "payload checksum mismatch";
    } else if (header.tiles_x <= 0 || header.tiles_z <= 0 || !(header.tile_width > 0) ||
               header.tile_count > std::uint64_t(header.tiles_x) * std::uint64_t(header.tiles_z)) {
      // The tile product is taken in 64 bits, as 65536 by 65536 tiles would not fit in 32. The
      // negated width test refuses NaN as well.
      why = "bad tile grid";
    } else {
      impl = read_tiles(in, header, why);
    }
  }
  if (!impl) set_error(reason, file.string() + ": " + why);
  return impl;
}

// Builds the whole file in memory, writes it under a temporary name and renames it over the
// target, so a reader finds either the old file or the complete new one.
bool write_nav_cache(const NavMesh::Impl& impl, std::uint64_t key, const std::filesystem::path& file,
                     std::string* error) {
  const dtNavMesh& mesh = *impl.mesh;
  const dtNavMeshParams& params = *mesh.getParams();
  std::string payload;
  std::uint32_t tile_count = 0;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    // getMaxTiles counts slots, and a slot without a header holds no tile. tile_count therefore
    // counts the tiles written, not the grid.
    if (!tile || !tile->header) continue;
    put(payload, static_cast<std::int32_t>(tile->dataSize));
    payload.append(reinterpret_cast<const char*>(tile->data), static_cast<std::size_t>(tile->dataSize));
    ++tile_count;
  }

  std::string out(kMagic, sizeof kMagic);
  put(out, kCacheFormat);
  put(out, kByteOrder);
  put(out, key);
  // orig is an array of three floats, which read_header takes back as one field.
  put(out, params.orig);
  put(out, params.tileWidth);
  put(out, static_cast<std::int32_t>(impl.tiles_x));
  put(out, static_cast<std::int32_t>(impl.tiles_z));
  put(out, tile_count);
  put(out, static_cast<std::uint64_t>(payload.size()));
  put(out, fnv1a(payload.data(), payload.size()));
  out += payload;

  std::error_code ec;
  // A failure here shows up when the temporary file cannot be opened.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path temp = file;
  // The process id keeps two processes from writing the same temporary file, and staying in the
  // target's directory keeps the rename on one filesystem.
  temp += ".tmp" + std::to_string(::getpid());
  {
    // The enclosing block closes the stream before the rename.
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    if (!f.write(out.data(), static_cast<std::streamsize>(out.size())) || !f.flush()) {
      std::filesystem::remove(temp, ec);
      return fail(error, temp.string() + ": cannot write the navigation mesh cache");
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return fail(error, file.string() + ": cannot replace the navigation mesh cache: " + ec.message());
  }
  return true;
}

}  // namespace mm
