// Path and point queries. Detour's own nearest-polygon search trusts bounding boxes: it can
// answer with a polygon whose box, but no part, lies in the search box (a diagonal wall's
// neighbour), or one far below a search box that lies wholly under the tile. So candidates
// are checked against the search box here.
#include <cmath>

#include "engine/nav/nav_impl.hpp"

namespace mm {

namespace {

const float* ptr(const glm::vec3& v) { return &v.x; }

class NearestInBox : public dtPolyQuery {
 public:
  NearestInBox(const dtNavMeshQuery& query, glm::vec3 center, glm::vec3 half)
      : query_(query), center_(center), half_(half) {}

  void process(const dtMeshTile* tile, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      glm::vec3 closest;
      bool over = false;
      if (dtStatusFailed(query_.closestPointOnPoly(refs[i], ptr(center_), &closest.x, &over))) continue;
      const glm::vec3 d = glm::abs(closest - center_);
      constexpr float kSlack = 1e-3f;  // m
      if (d.x > half_.x + kSlack || d.y > half_.y + kSlack || d.z > half_.z + kSlack) continue;
      // As Detour ranks them: a polygon right under the point within a step's height wins.
      const float rise = std::max(d.y - tile->header->walkableClimb, 0.0f);
      const float score = over ? rise * rise : glm::dot(d, d);
      if (ref && score >= score_) continue;
      ref = refs[i];
      point = closest;
      score_ = score;
    }
  }
  dtPolyRef ref = 0;
  glm::vec3 point{0.0f};

 private:
  const dtNavMeshQuery& query_;
  glm::vec3 center_, half_;
  float score_ = 0.0f;
};

NearestInBox nearest_in_box(const NavMesh::Impl& m, glm::vec3 p, glm::vec3 half_extents) {
  NearestInBox nearest(*m.query, p, half_extents);
  m.query->queryPolygons(ptr(p), ptr(half_extents), &m.filter, &nearest);
  return nearest;
}

}  // namespace

bool NavMesh::find_path(glm::vec3 from, glm::vec3 to, NavPath& out) const {
  out.clear();
  Impl& m = *impl_;
  const NearestInBox start = nearest_in_box(m, from, kSearchExtents);
  const NearestInBox end = nearest_in_box(m, to, kSearchExtents);
  if (!start.ref || !end.ref) return false;
  const glm::vec3 start_pos = start.point, end_pos = end.point;

  int count = 0;
  const dtStatus found = m.query->findPath(start.ref, end.ref, ptr(start_pos), ptr(end_pos), &m.filter,
                                           m.path_polys.data(), &count, static_cast<int>(m.path_polys.size()));
  if (dtStatusFailed(found) || count == 0) return false;

  // The funnel adds at most one corner per portal, plus both ends.
  m.straight.resize(3 * (static_cast<std::size_t>(count) + 2));
  int corners = 0;
  const dtStatus straight = m.query->findStraightPath(ptr(start_pos), ptr(end_pos), m.path_polys.data(), count,
                                                      m.straight.data(), nullptr, nullptr, &corners, count + 2);
  if (dtStatusFailed(straight) || corners == 0) return false;

  for (int i = 0; i < corners; ++i)
    out.corners.emplace_back(m.straight[3 * i], m.straight[3 * i + 1], m.straight[3 * i + 2]);
  out.complete = m.path_polys[count - 1] == end.ref && !dtStatusDetail(found, DT_PARTIAL_RESULT) &&
                 !dtStatusDetail(found, DT_OUT_OF_NODES) && !dtStatusDetail(straight, DT_BUFFER_TOO_SMALL);
  return out.complete;
}

std::optional<glm::vec3> NavMesh::nearest_point(glm::vec3 p, glm::vec3 half_extents) const {
  const NearestInBox nearest = nearest_in_box(*impl_, p, half_extents);
  if (!nearest.ref) return std::nullopt;
  return nearest.point;
}

}  // namespace mm
