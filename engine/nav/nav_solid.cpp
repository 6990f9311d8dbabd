// Closed solids are filled column by column: along a vertical line through a cell centre, a
// downward-facing triangle of the solid is where the line enters it and an upward-facing one
// where it leaves. Counting entries against exits (not flipping a parity bit) keeps a line
// through a shared edge, which meets both triangles, consistent.
#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/math.hpp"
#include "engine/nav/nav_tile.hpp"

namespace mm {

namespace {

struct FlatTri {
  glm::vec2 a, b, c;  // xz
  float ya = 0, yb = 0, yc = 0;
  float inv_det = 0;
  glm::vec2 lo, hi;  // xz bounds
  int enters = 0;    // +1 facing down, -1 facing up
  unsigned char area = 0;
};

struct Crossing {
  float y;
  int enters;
  unsigned char area;
};

glm::vec3 vertex(const NavTileInput& in, std::uint32_t i) {
  return {in.vertices[3 * i], in.vertices[3 * i + 1], in.vertices[3 * i + 2]};
}

// The solid's triangles that a vertical line can cross; walls are skipped.
std::vector<FlatTri> flat_triangles(const NavTileInput& in, const NavGeometry::Solid& s) {
  std::vector<FlatTri> out;
  for (std::uint32_t t = s.first_triangle; t < s.first_triangle + s.triangle_count; ++t) {
    const glm::vec3 a = vertex(in, in.all_indices[3 * t]), b = vertex(in, in.all_indices[3 * t + 1]),
                    c = vertex(in, in.all_indices[3 * t + 2]);
    const float det = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    const float ny = glm::cross(b - a, c - a).y;
    if (std::abs(det) < 1e-9f || ny == 0.0f) continue;
    FlatTri f;
    f.a = {a.x, a.z};
    f.b = {b.x, b.z};
    f.c = {c.x, c.z};
    f.ya = a.y;
    f.yb = b.y;
    f.yc = c.y;
    f.inv_det = 1.0f / det;
    f.lo = glm::min(f.a, glm::min(f.b, f.c));
    f.hi = glm::max(f.a, glm::max(f.b, f.c));
    f.enters = ny < 0 ? 1 : -1;
    f.area = in.all_areas[t];
    out.push_back(f);
  }
  return out;
}

bool crosses(const FlatTri& f, glm::vec2 p, float& y) {
  if (p.x < f.lo.x || p.x > f.hi.x || p.y < f.lo.y || p.y > f.hi.y) return false;
  const float l1 = ((f.b.y - f.c.y) * (p.x - f.c.x) + (f.c.x - f.b.x) * (p.y - f.c.y)) * f.inv_det;
  const float l2 = ((f.c.y - f.a.y) * (p.x - f.c.x) + (f.a.x - f.c.x) * (p.y - f.c.y)) * f.inv_det;
  const float l3 = 1.0f - l1 - l2;
  constexpr float kEdge = -1e-5f;  // inclusive, so a shared edge is never missed
  if (l1 < kEdge || l2 < kEdge || l3 < kEdge) return false;
  y = l1 * f.ya + l2 * f.yb + l3 * f.yc;
  return true;
}

bool fill_column(rcContext& ctx, rcHeightfield& hf, int x, int z, std::vector<Crossing>& line, int merge) {
  std::sort(line.begin(), line.end(), [](const Crossing& l, const Crossing& r) { return l.y < r.y; });
  int depth = 0;
  float entered = 0;
  for (const Crossing& c : line) {
    if (c.enters > 0) {
      if (depth++ == 0) entered = c.y;
      continue;
    }
    if (depth == 0) continue;  // an exit with no entry below it: the surface is not closed here
    if (--depth > 0) continue;
    const int smin = clamped_int(std::floor((entered - hf.bmin[1]) / hf.ch), 0, RC_SPAN_MAX_HEIGHT - 1);
    const int smax = clamped_int(std::ceil((c.y - hf.bmin[1]) / hf.ch), smin + 1, RC_SPAN_MAX_HEIGHT);
    // The top of the filled span is the exit surface, so it walks as that triangle does.
    if (!rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax), c.area, merge))
      return false;
  }
  return true;
}

}  // namespace

bool fill_nav_solids(rcContext& ctx, rcHeightfield& hf, const NavTileInput& in) {
  std::vector<Crossing> line;
  for (const NavGeometry::Solid& s : in.solids) {
    const std::vector<FlatTri> tris = flat_triangles(in, s);
    if (tris.empty()) continue;
    glm::vec2 lo = tris[0].lo, hi = tris[0].hi;
    for (const FlatTri& f : tris) lo = glm::min(lo, f.lo), hi = glm::max(hi, f.hi);
    const int x0 = clamped_int(std::floor((lo.x - hf.bmin[0]) / hf.cs), 0, INT_MAX);
    const int x1 = clamped_int(std::floor((hi.x - hf.bmin[0]) / hf.cs), -1, hf.width - 1);
    const int z0 = clamped_int(std::floor((lo.y - hf.bmin[2]) / hf.cs), 0, INT_MAX);
    const int z1 = clamped_int(std::floor((hi.y - hf.bmin[2]) / hf.cs), -1, hf.height - 1);
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        const glm::vec2 p(hf.bmin[0] + (x + 0.5f) * hf.cs, hf.bmin[2] + (z + 0.5f) * hf.cs);
        line.clear();
        float y = 0;
        for (const FlatTri& f : tris)
          if (crosses(f, p, y)) line.push_back({y, f.enters, f.area});
        if (!line.empty() && !fill_column(ctx, hf, x, z, line, in.config.walkableClimb)) return false;
      }
    }
  }
  return true;
}

}  // namespace mm
