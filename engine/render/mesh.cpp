/*
 * Turns a mesh record into triangles. Codec<MeshDef>::read checks a scene file's shape and size
 * list and stores them as a bounding box extent, and write goes the other way. mesh_data looks a
 * def up in a cache of weak pointers and calls build_mesh when no live mesh is found. The builders
 * fill one MeshData, empty at the start, through shared helpers for vertices, quads and rings; the
 * order in which they pass corners sets the winding.
 */
#include "engine/render/mesh.hpp"

#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/data/json_object.hpp"

namespace mm {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 24;  // around cylinders, spheres and capsules
constexpr int kRings = 12;     // pole to pole on spheres and capsules

// None has no entry here: to_string falls back to "none" for it, and scene files write null
// instead.
constexpr EnumName<MeshShape> kShapeNames[] = {{MeshShape::Box, "box"},         {MeshShape::Cylinder, "cylinder"},
                                               {MeshShape::Sphere, "sphere"},   {MeshShape::Plane, "plane"},
                                               {MeshShape::Capsule, "capsule"}, {MeshShape::Wedge, "wedge"},
                                               {MeshShape::Cone, "cone"}};
constexpr EnumCodec<MeshShape> kShapes{kShapeNames};
constexpr const char* kFields[] = {"shape", "size"};

// What "size" lists for a shape, in scene files.
struct SizeWords {
  // Also the length of the list read() fills, so it must cover the elements read() takes for that
  // shape.
  std::size_t count;
  const char* words;
};
SizeWords size_words(MeshShape s) {
  switch (s) {
    case MeshShape::Box:
    case MeshShape::Wedge: return {3, "[width, height, depth]"};
    case MeshShape::Sphere: return {1, "[diameter]"};
    case MeshShape::Plane: return {2, "[width, depth]"};
    default: return {2, "[diameter, height]"};  // cylinder, capsule, cone
  }
}

// Grows the three arrays together, so that one index fits positions, normals and uvs alike.
void add_vertex(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
}
// Corners run counter-clockwise seen from outside; the quad is cut along a-c.
void add_quad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

void build_box(MeshData& m, glm::vec3 half) {
  // Each face: normal, and two axes spanning it so that (u x v) = normal.
  const glm::vec3 faces[6][3] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                 {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                                 {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
  for (const auto& f : faces) {
    auto base = static_cast<std::uint32_t>(m.positions.size());
    // Counter-clockwise in (u, v), which is also so from outside because u x v is the normal. For
    // size [2, 1, 4], half is (1, 0.5, 2), and the first corner of the +X face is (1, -1, 1) *
    // half = (1, -0.5, 2) with uv (0, 0).
    for (auto [su, sv] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
      add_vertex(m, (f[0] + f[1] * float(su) + f[2] * float(sv)) * half, f[0], {(su + 1) * 0.5f, (sv + 1) * 0.5f});
    add_quad(m, base, base + 1, base + 2, base + 3);
  }
}

// Full height at the back (-Z), sloping to an edge along the bottom of the front (+Z): a
// bonnet, a windscreen or a ramp.
void build_wedge(MeshData& m, glm::vec3 h) {
  const glm::vec3 bl{-h.x, -h.y, -h.z}, br{h.x, -h.y, -h.z}, fl{-h.x, -h.y, h.z}, fr{h.x, -h.y, h.z};
  const glm::vec3 tl{-h.x, h.y, -h.z}, tr{h.x, h.y, -h.z};
  // The normal comes from the first three corners, so the argument order sets both winding and
  // normal. Faces share no vertices, which keeps the edges sharp.
  auto quad = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {  // counter-clockwise from outside
    glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    auto base = static_cast<std::uint32_t>(m.positions.size());
    add_vertex(m, a, n, {0, 0});
    add_vertex(m, b, n, {1, 0});
    add_vertex(m, c, n, {1, 1});
    add_vertex(m, d, n, {0, 1});
    add_quad(m, base, base + 1, base + 2, base + 3);
  };
  auto tri = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    auto base = static_cast<std::uint32_t>(m.positions.size());
    add_vertex(m, a, n, {0, 0});
    add_vertex(m, b, n, {1, 0});
    add_vertex(m, c, n, {0, 1});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
  };
  quad(bl, br, fr, fl);  // bottom
  quad(br, bl, tl, tr);  // back
  quad(fl, fr, tr, tl);  // slope
  tri(bl, fl, tl);       // left side
  tri(fr, br, tr);       // right side
}

// Starts at the front (+Z) left corner so that the winding faces +Y. The quad uses indices 0 to 3,
// so the mesh must be empty.
void build_plane(MeshData& m, glm::vec3 half) {
  for (auto [su, sv] : {std::pair{-1, 1}, {1, 1}, {1, -1}, {-1, -1}})
    add_vertex(m, {su * half.x, 0, sv * half.z}, {0, 1, 0}, {(su + 1) * 0.5f, (sv + 1) * 0.5f});
  add_quad(m, 0, 1, 2, 3);
}

// A ring of kSegments + 1 vertices at height y (the seam is doubled for the texture).
void add_ring(MeshData& m, float radius, float y, glm::vec3 normal_of_unit(float, float), float ny, float v) {
  // Runs from +Z towards +X: s = 6 gives a quarter turn, the +X point. The first and last vertices
  // share a position but have u = 0 and u = 1, so the texture does not run backwards across the
  // last segment.
  for (int s = 0; s <= kSegments; ++s) {
    float a = 2 * kPi * s / kSegments;
    float cx = std::sin(a), cz = std::cos(a);
    add_vertex(m, {cx * radius, y, cz * radius}, glm::normalize(normal_of_unit(cx, cz) + glm::vec3(0, ny, 0)),
               {float(s) / kSegments, v});
  }
}
glm::vec3 radial(float cx, float cz) { return {cx, 0, cz}; }
glm::vec3 no_radial(float, float) { return {0, 0, 0}; }

// Takes the index of each ring's first vertex. The lower ring must come first, or the triangles
// would face inwards.
void join_rings(MeshData& m, std::uint32_t lower, std::uint32_t upper) {
  for (std::uint32_t s = 0; s < kSegments; ++s) add_quad(m, lower + s, lower + s + 1, upper + s + 1, upper + s);
}

void build_cylinder(MeshData& m, float r, float h) {
  auto side = static_cast<std::uint32_t>(m.positions.size());
  add_ring(m, r, -h / 2, radial, 0, 0);
  add_ring(m, r, h / 2, radial, 0, 1);
  join_rings(m, side, side + kSegments + 1);
  // The caps need vertices of their own, since their normals point along Y while those of the side
  // point outwards. The bottom cap swaps a and b to face down.
  for (float sign : {1.0f, -1.0f}) {  // caps: a centre and a ring facing up or down
    auto centre = static_cast<std::uint32_t>(m.positions.size());
    add_vertex(m, {0, sign * h / 2, 0}, {0, sign, 0}, {0.5f, 0.5f});
    add_ring(m, r, sign * h / 2, no_radial, sign, 0);
    for (std::uint32_t s = 0; s < kSegments; ++s) {
      std::uint32_t a = centre + 1 + s, b = a + 1;
      if (sign > 0) m.indices.insert(m.indices.end(), {centre, a, b});
      else m.indices.insert(m.indices.end(), {centre, b, a});
    }
  }
}

// Base ring and a tip ring of radius 0 (one tip vertex per segment keeps the side normals).
void build_cone(MeshData& m, float r, float h) {
  // The side runs inwards by r over a height of h, so its normal is in the ratio 1 out to r / h
  // up. Size [0.6, 1] gives r = 0.3 and ny = 0.3.
  const float ny = r / h;  // side normals lean up by the slope
  auto side = static_cast<std::uint32_t>(m.positions.size());
  add_ring(m, r, -h / 2, radial, ny, 0);
  add_ring(m, 0.0f, h / 2, radial, ny, 1);
  // With the tip ring at one point, the second triangle of each quad has no area; the first one
  // covers the segment.
  join_rings(m, side, side + kSegments + 1);
  auto centre = static_cast<std::uint32_t>(m.positions.size());
  add_vertex(m, {0, -h / 2, 0}, {0, -1, 0}, {0.5f, 0.5f});
  add_ring(m, r, -h / 2, no_radial, -1, 0);
  for (std::uint32_t s = 0; s < kSegments; ++s)
    m.indices.insert(m.indices.end(), {centre, centre + 2 + s, centre + 1 + s});
}

// Sphere (straight = 0) or capsule: rings from the bottom pole to the top, the upper half
// raised and the lower half lowered by straight / 2.
void build_round(MeshData& m, float r, float straight) {
  for (int ring = 0; ring <= kRings; ++ring) {
    float polar = kPi * ring / kRings;  // 0 at the bottom pole
    float y = -std::cos(polar), rr = std::sin(polar);
    // Size [0.5, 2] gives r = 0.25 and straight = 1.5: the poles go to -0.25 - 0.75 = -1 and +1, a
    // height of 2. The middle ring, 6 of 12, belongs to neither half and stays at y = 0.
    float lift = (ring * 2 < kRings ? -1.0f : 1.0f) * straight / 2;
    if (ring * 2 == kRings) lift = 0;
    for (int s = 0; s <= kSegments; ++s) {
      float a = 2 * kPi * s / kSegments;
      glm::vec3 n{std::sin(a) * rr, y, std::cos(a) * rr};
      add_vertex(m, n * r + glm::vec3(0, lift, 0), glm::normalize(n), {float(s) / kSegments, float(ring) / kRings});
    }
  }
  for (std::uint32_t ring = 0; ring < kRings; ++ring)
    join_rings(m, ring * (kSegments + 1), (ring + 1) * (kSegments + 1));
}

// Depends on the order of the values, so that extents with swapped sides tend to hash apart.
void hash_in(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }

}  // namespace

const char* to_string(MeshShape shape) { return kShapes.name(shape, "none"); }

std::optional<MeshShape> mesh_shape_named(std::string_view name) { return kShapes.find(name); }

std::size_t MeshDef::hash() const {
  std::size_t h = std::hash<int>{}(static_cast<int>(shape));
  for (int i = 0; i < 3; ++i) hash_in(h, std::hash<float>{}(extent[i]));
  return h;
}

MeshData build_mesh(const MeshDef& def) {
  MeshData m;
  glm::vec3 half = def.extent * 0.5f;
  switch (def.shape) {
    // Must return before the bounds are taken, since front() needs at least one vertex.
    case MeshShape::None: return m;
    case MeshShape::Box: build_box(m, half); break;
    case MeshShape::Plane: build_plane(m, half); break;
    case MeshShape::Cylinder: build_cylinder(m, half.x, def.extent.y); break;
    case MeshShape::Sphere: build_round(m, half.x, 0.0f); break;
    // The straight part is the height less the two half-spheres; a def made in code with less
    // height than diameter becomes a sphere.
    case MeshShape::Capsule: build_round(m, half.x, std::max(0.0f, def.extent.y - def.extent.x)); break;
    case MeshShape::Wedge: build_wedge(m, half); break;
    case MeshShape::Cone: build_cone(m, half.x, def.extent.y); break;
  }
  m.bounds_min = m.bounds_max = m.positions.front();
  for (const auto& p : m.positions) {
    m.bounds_min = glm::min(m.bounds_min, p);
    m.bounds_max = glm::max(m.bounds_max, p);
  }
  return m;
}

std::shared_ptr<const MeshData> mesh_data(const MeshDef& def) {
  struct DefHash {
    std::size_t operator()(const MeshDef& d) const { return d.hash(); }
  };
  // Weak pointers let a mesh go once its last holder drops it. The expired entry stays under its
  // key until the same def is asked for again and overwrites it.
  static std::unordered_map<MeshDef, std::weak_ptr<const MeshData>, DefHash> cache;  // main thread only
  if (auto it = cache.find(def); it != cache.end())
    if (auto live = it->second.lock()) return live;
  auto made = std::make_shared<const MeshData>(build_mesh(def));
  cache[def] = made;
  return made;
}

void Codec<MeshDef>::read(MeshDef& out, const nlohmann::json& v, const ResolveContext&) {
  auto o = JsonObject::or_null(v, "a mesh", R"({"shape": ..., "size": [...]})", kFields);
  if (!o) {
    out = MeshDef();
    return;
  }
  const MeshShape shape = o->read_required("shape", kShapes);
  const SizeWords words = size_words(shape);
  // Sizes stay at 1 unless the list below replaces them.
  std::vector<float> s(words.count, 1.0f);
  o->with("size", [&](const nlohmann::json& j) {
    bool ok = j.is_array() && j.size() == s.size();
    for (std::size_t i = 0; ok && i < s.size(); ++i) {
      // The type is tested before the value is converted. Finiteness is tested as a float, the
      // type that is stored: 1e39 is a fine double but beyond a float's range.
      ok = j[i].is_number() && j[i].get<double>() > 0.0 && std::isfinite(j[i].get<float>());
      if (ok) s[i] = j[i].get<float>();
    }
    if (!ok)
      throw FieldError(std::string("a ") + kShapes.name(shape) + " takes " + words.words + ", each above 0; found " +
                       json_excerpt(j));
  });
  MeshDef m;
  m.shape = shape;
  switch (shape) {
    case MeshShape::Box:
    case MeshShape::Wedge: m.extent = {s[0], s[1], s[2]}; break;
    case MeshShape::Plane: m.extent = {s[0], 0.0f, s[1]}; break;
    case MeshShape::Sphere: m.extent = glm::vec3(s[0]); break;
    case MeshShape::Cylinder:
    case MeshShape::Cone:
    case MeshShape::Capsule: m.extent = {s[0], s[1], s[0]}; break;
    case MeshShape::None: break;
  }
  // Only a size given in the file can fail here, as the default of 1 and 1 passes, so v["size"]
  // exists when the message reads it.
  if (shape == MeshShape::Capsule && s[1] < s[0])
    o->fail("size", "a capsule's height (end to end) must be at least its diameter; found " + json_excerpt(v["size"]));
  // Assigned last, so out never holds a half-read mesh.
  out = m;
}

nlohmann::json Codec<MeshDef>::write(const MeshDef& m) {
  // Mirrors read(), which turns null back into an empty MeshDef.
  if (m.shape == MeshShape::None) return nullptr;
  nlohmann::json size;
  switch (m.shape) {
    case MeshShape::Box:
    case MeshShape::Wedge: size = {m.extent.x, m.extent.y, m.extent.z}; break;
    case MeshShape::Plane: size = {m.extent.x, m.extent.z}; break;
    case MeshShape::Sphere: size = {m.extent.x}; break;
    default: size = {m.extent.x, m.extent.y}; break;
  }
  // Each inner pair starts with a string, so nlohmann::json builds an object here, while the
  // braces of numbers above build arrays.
  return {{"shape", to_string(m.shape)}, {"size", size}};
}

}  // namespace mm
