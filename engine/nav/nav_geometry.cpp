/*
 * Gathers boxes, planes and triangle lists into one vertex and index list, shifting each shape's
 * indices by the vertices already there. Closed shapes also record their triangle range as a
 * solid, taken before their triangles are appended so that it starts at the right one. The length
 * of a path is measured here too.
 */
#include <array>

#include "engine/nav/navmesh.hpp"

namespace mm {

namespace {

struct Face {
  glm::vec3 normal, u, v;  // u x v == normal, so the corner order below winds outward
};

constexpr std::array<Face, 6> kBoxFaces{{
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
}};

// Appends the quad c-u-v, c+u-v, c+u+v, c-u+v as two triangles wound counter-clockwise about
// (u x v).
void add_quad(NavGeometry& g, glm::vec3 c, glm::vec3 u, glm::vec3 v) {
  const auto base = static_cast<std::uint32_t>(g.vertices.size());
  g.vertices.insert(g.vertices.end(), {c - u - v, c + u - v, c + u + v, c - u + v});
  g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

// Six faces of two triangles make the 12 recorded. Scaling happens before the rotation, in the
// box's own axes: with half extents (2, 1, 3) the +X face lies 2 from the centre, with u 1 long
// and v 3 long.
void NavGeometry::add_box(glm::vec3 center, glm::vec3 half_extents, glm::quat rotation) {
  solids.push_back({static_cast<std::uint32_t>(indices.size() / 3), 12});
  for (const Face& f : kBoxFaces) {
    const glm::vec3 c = rotation * (f.normal * half_extents);
    const glm::vec3 u = rotation * (f.u * half_extents);
    const glm::vec3 v = rotation * (f.v * half_extents);
    add_quad(*this, center + c, u, v);
  }
}

// With u along +Z and v along +X, u x v is +Y, so the plane faces up. half_size.y is the half
// extent along Z.
void NavGeometry::add_plane(glm::vec3 center, glm::vec2 half_size) {
  add_quad(*this, center, {0, 0, half_size.y}, {half_size.x, 0, 0});
}

void NavGeometry::add_triangles(const std::vector<glm::vec3>& more_vertices,
                                const std::vector<std::uint32_t>& more_indices, bool closed) {
  if (closed)
    solids.push_back(
        {static_cast<std::uint32_t>(indices.size() / 3), static_cast<std::uint32_t>(more_indices.size() / 3)});
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), more_vertices.begin(), more_vertices.end());
  for (std::uint32_t i : more_indices) indices.push_back(base + i);
}

// Starts at the second corner, so a path with none or one has length 0.
float NavPath::length() const {
  float total = 0.0f;
  for (std::size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
  return total;
}

}  // namespace mm
