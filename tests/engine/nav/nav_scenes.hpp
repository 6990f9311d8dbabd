#pragma once
// Small worlds shared by the navigation tests.
#include <algorithm>
#include <glm/glm.hpp>
#include <utility>

#include "engine/nav/navmesh.hpp"

namespace mm::nav_test {

// A 60 m x 60 m ground with an 8 m x 8 m, 4 m tall box in its middle.
inline constexpr glm::vec3 kObstacleCenter{0, 2, 0};
inline constexpr glm::vec3 kObstacleHalf{4, 2, 4};

inline NavGeometry ground_with_obstacle() {
  NavGeometry g;
  g.add_plane({0, 0, 0}, {30, 30});
  g.add_box(kObstacleCenter, kObstacleHalf);
  return g;
}

// A 100 m x 100 m ground (tile corners at x, z = 14 with the default 64 m tiles) holding a
// 15 m tall block that stands on a tile corner, and a pen walled on all four sides whose
// 12 m x 12 m floor is walkable but cannot be reached.
inline constexpr glm::vec3 kBlockCenter{14, 7.5f, 14};
inline constexpr glm::vec3 kBlockHalf{5, 7.5f, 5};
inline constexpr glm::vec3 kPenCenter{-25, 0, -25};
inline constexpr float kPenHalf = 6.0f;  // inner half width, m

inline NavGeometry yard() {
  NavGeometry g;
  g.add_plane({0, 0, 0}, {50, 50});
  g.add_box(kBlockCenter, kBlockHalf);
  const float wall = kPenHalf + 0.25f;
  g.add_box(kPenCenter + glm::vec3(0, 1.5f, -wall), {wall + 0.25f, 1.5f, 0.25f});
  g.add_box(kPenCenter + glm::vec3(0, 1.5f, wall), {wall + 0.25f, 1.5f, 0.25f});
  g.add_box(kPenCenter + glm::vec3(-wall, 1.5f, 0), {0.25f, 1.5f, wall + 0.25f});
  g.add_box(kPenCenter + glm::vec3(wall, 1.5f, 0), {0.25f, 1.5f, wall + 0.25f});
  return g;
}

// Whether the segment a-b passes over the rectangle center +- half on the ground plane.
inline bool crosses_footprint(glm::vec3 a, glm::vec3 b, glm::vec3 center, glm::vec3 half) {
  float t0 = 0.0f, t1 = 1.0f;
  const glm::vec2 from(a.x, a.z), delta(b.x - a.x, b.z - a.z);
  const glm::vec2 lo(center.x - half.x, center.z - half.z), hi(center.x + half.x, center.z + half.z);
  for (int axis = 0; axis < 2; ++axis) {
    if (delta[axis] == 0.0f) {
      if (from[axis] <= lo[axis] || from[axis] >= hi[axis]) return false;
      continue;
    }
    float near = (lo[axis] - from[axis]) / delta[axis], far = (hi[axis] - from[axis]) / delta[axis];
    if (near > far) std::swap(near, far);
    t0 = std::max(t0, near);
    t1 = std::min(t1, far);
    if (t0 >= t1) return false;
  }
  return true;
}

// The least ground-plane distance from the segment a-b to the rectangle center +- half
// (0 when it crosses it), sampled every 2 cm.
inline float clearance_from_footprint(glm::vec3 a, glm::vec3 b, glm::vec3 center, glm::vec3 half) {
  const int samples = 1 + static_cast<int>(glm::distance(a, b) / 0.02f);
  float least = 1e30f;
  for (int i = 0; i <= samples; ++i) {
    const glm::vec3 p = a + (b - a) * (static_cast<float>(i) / samples);
    const glm::vec2 outside =
        glm::max(glm::abs(glm::vec2(p.x - center.x, p.z - center.z)) - glm::vec2(half.x, half.z), glm::vec2(0.0f));
    least = std::min(least, glm::length(outside));
  }
  return least;
}

inline float flat_distance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace mm::nav_test
