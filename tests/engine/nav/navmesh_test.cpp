/*
 * Geometry is built into meshes, which are then questioned through find_path, nearest_point and
 * debug_triangles. The expected numbers come from the known sizes of the boxes and grounds plus
 * the margin the mesh keeps from walls. Two answers are kept apart throughout: whether a point
 * lies on the mesh at all, and whether a route reaches it. The last test goes the other way and
 * feeds build() one bad value at a time, expecting null and a message that names the problem.
 */
#include "engine/nav/navmesh.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "tests/engine/nav/nav_scenes.hpp"

namespace mm {
namespace {

using namespace nav_test;

// The expectation here does not stop the test, so callers assert the result before they use it.
std::unique_ptr<NavMesh> build_or_fail(const NavGeometry& g, const NavBuildSettings& s = {}) {
  std::string error;
  auto mesh = NavMesh::build(g, s, &error);
  EXPECT_NE(mesh, nullptr) << error;
  return mesh;
}

TEST(NavMeshPath, AroundAnObstacleIsCompleteAndItsCornersKeepClearOfTheBox) {
  auto mesh = build_or_fail(ground_with_obstacle());
  ASSERT_TRUE(mesh);
  const glm::vec3 from(-10, 0, 0), to(10, 0, 0);
  NavPath path;
  ASSERT_TRUE(mesh->find_path(from, to, path));
  EXPECT_TRUE(path.complete);
  ASSERT_GE(path.corners.size(), 3u) << "a straight line would cut through the box";
  EXPECT_LT(flat_distance(path.corners.front(), from), 0.01f);
  EXPECT_LT(flat_distance(path.corners.back(), to), 0.01f);
  // The mesh keeps agent_radius (0.5 m) from walls, less where outline simplification cuts a
  // corner (up to max_edge_error, 0.65 m, across the chamfer).
  for (std::size_t i = 1; i < path.corners.size(); ++i)
    EXPECT_GT(clearance_from_footprint(path.corners[i - 1], path.corners[i], kObstacleCenter, kObstacleHalf), 0.3f)
        << "segment " << i;
  // The straight line is 20 m. Rounding two corners 0.5 m off the box takes about 7.1 + 9 + 7.1 =
  // 23.2 m, which sits between the two bounds.
  EXPECT_GT(path.length(), 20.5f);
  EXPECT_LT(path.length(), 26.0f) << "the detour should hug the box";
}

class NavMeshYard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mesh_ = NavMesh::build(yard(), {}).release(); }
  static void TearDownTestSuite() { delete mesh_; }
  static NavMesh* mesh_;
};
NavMesh* NavMeshYard::mesh_ = nullptr;

TEST_F(NavMeshYard, TargetsOffTheMeshOrUnreachableGiveNoPath) {
  ASSERT_NE(mesh_, nullptr);
  struct Case {
    const char* name;
    glm::vec3 target;
    bool complete;
    bool on_mesh;
  };
  // The last two columns differ for the rooftop and the pen: both have walkable surface at the
  // target, yet no route leads there. The points 50 m up and 10 m down show that nearest_point
  // looks only a limited way and does not snap to the ground from any height.
  const Case cases[] = {
      {"open ground (control)", {30, 0, -30}, true, true},
      {"inside a block's footprint, on a tile corner", {14, 0, 14}, false, false},
      {"inside a block's footprint", {16, 0, 11}, false, false},
      {"on the block's rooftop", {14, 15, 14}, false, true},
      {"inside the walled pen", kPenCenter, false, true},
      {"far above the ground", {30, 50, -30}, false, false},
      {"below the ground", {30, -10, -30}, false, false},
      {"beyond the edge of the ground", {80, 0, 0}, false, false},
  };
  const glm::vec3 start(-40, 0, 40);
  // One path object serves every case, so find_path must clear the corners left by the case before
  // it, or the emptiness check below would fail.
  NavPath path;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mesh_->find_path(start, c.target, path), c.complete);
    EXPECT_EQ(path.complete, c.complete);
    EXPECT_EQ(mesh_->nearest_point(c.target).has_value(), c.on_mesh);
    // Corners are checked only for targets off the mesh, because a target that is on it but out of
    // reach may still give a partial route.
    if (!c.on_mesh) {
      EXPECT_TRUE(path.corners.empty());
    }
  }
}

TEST_F(NavMeshYard, PartialPathEndsAtTheReachablePointNearestTheTarget) {
  ASSERT_NE(mesh_, nullptr);
  NavPath path;
  EXPECT_FALSE(mesh_->find_path({-40, 0, 40}, kPenCenter, path));
  ASSERT_FALSE(path.corners.empty());
  const glm::vec3 end = path.corners.back();
  // The larger of the two axis distances is used because the pen is square: its value is the same
  // all along a wall. The walls' outer faces lie at 6.5, so the end must fall between 6.5 and 8.
  const float outside = std::max(std::abs(end.x - kPenCenter.x), std::abs(end.z - kPenCenter.z));
  EXPECT_GT(outside, kPenHalf + 0.5f) << "the route must stop outside the walls";
  EXPECT_LT(outside, kPenHalf + 2.0f) << "and right at them";
}

TEST(NavGeometry, ClosedTrianglesAreSolidWhileOpenOnesLeaveAWalkableFloorInside) {
  NavGeometry box;
  box.add_box({0, 3, 0}, {6, 3, 6});
  for (bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "closed" : "open");
    NavGeometry g;
    g.add_plane({0, 0, 0}, {20, 20});
    // The same box triangles are added both times and only the flag differs. Closed, the inside is
    // filled and the origin has no mesh; open, it has a floor, but the walls still cut it off from
    // outside.
    g.add_triangles(box.vertices, box.indices, closed);
    auto mesh = build_or_fail(g);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->nearest_point({0, 0, 0}).has_value(), !closed);
    NavPath path;
    EXPECT_FALSE(mesh->find_path({-15, 0, 0}, {0, 0, 0}, path));
  }
}

TEST(NavGeometry, RotatedBoxBlocksItsOwnFootprint) {
  NavGeometry g;
  g.add_plane({0, 0, 0}, {20, 20});
  // Its long axis runs along (1, 0, -1) once turned 45 degrees about +Y.
  g.add_box({0, 2, 0}, {6, 2, 1}, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
  auto mesh = build_or_fail(g);
  ASSERT_TRUE(mesh);
  NavPath path;
  // This point lies 4.2 m out along the long axis, inside the half length of 6. Its mirror image
  // (3, 0, 3) is 4.2 m out across the short axis, where the half width is only 1, so a box turned
  // the wrong way would swap the two results.
  EXPECT_FALSE(mesh->nearest_point({3, 0, -3}));
  EXPECT_FALSE(mesh->find_path({-10, 0, 10}, {3, 0, -3}, path));
  EXPECT_TRUE(mesh->find_path({-10, 0, 10}, {3, 0, 3}, path));
}

TEST(NavMeshDebug, TrianglesCoverTheGroundAroundTheObstacleAndNotUnderIt) {
  auto mesh = build_or_fail(ground_with_obstacle());
  ASSERT_TRUE(mesh);
  const std::vector<glm::vec3> tris = mesh->debug_triangles();
  ASSERT_EQ(tris.size() % 3, 0u);
  float ground_area = 0, roof_area = 0;
  for (std::size_t i = 0; i < tris.size(); i += 3) {
    const glm::vec3 centroid = (tris[i] + tris[i + 1] + tris[i + 2]) / 3.0f;
    const float area = 0.5f * glm::length(glm::cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i]));
    // The ground is at 0 and the box's top at 4, so any height between them separates the two
    // surfaces.
    if (centroid.y > 1.0f) {
      roof_area += area;
      continue;
    }
    ground_area += area;
    // A segment of 1 cm stands in for the centroid, which lets the segment test serve as a point
    // test.
    EXPECT_FALSE(crosses_footprint(centroid, centroid + glm::vec3(0.01f, 0, 0), kObstacleCenter, kObstacleHalf));
  }
  // Walls and edges keep the agent radius plus up to a cell of rasterisation margin: 1 m here.
  EXPECT_NEAR(ground_area, 58.0f * 58.0f - 10.0f * 10.0f, 40.0f);
  EXPECT_NEAR(roof_area, 6.0f * 6.0f, 8.0f) << "the box's top is walkable too, if unreachable";
}

TEST(NavMeshBuild, RejectsBadInputWithAMessageNamingTheProblem) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    NavGeometry geometry;
    NavBuildSettings settings;
    const char* message;
  };
  // Every case starts from geometry that builds and changes only what it names, so a rejection can
  // be put down to that change.
  auto with = [](auto change) {
    Case c{"", ground_with_obstacle(), {}, ""};
    change(c);
    return c;
  };
  std::vector<Case> cases;
  cases.push_back(with([](Case& c) { c.name = "no triangles", c.geometry = {}, c.message = "no triangles"; }));
  cases.push_back(
      with([](Case& c) { c.name = "stray index", c.geometry.indices.push_back(0), c.message = "3 per triangle"; }));
  cases.push_back(with(
      [](Case& c) { c.name = "index past the end", c.geometry.indices[4] = 9999, c.message = "index 4 is 9999"; }));
  // Comparisons with NaN are false, so a range check written the wrong way round would let it
  // through; it is tried both as a vertex and as a setting.
  cases.push_back(with(
      [&](Case& c) { c.name = "NaN vertex", c.geometry.vertices[2].y = nan, c.message = "vertex 2 is not finite"; }));
  // The base geometry's box is already solid 0, so the range appended here is reported as solid 1.
  cases.push_back(with([](Case& c) {
    c.name = "solid too long", c.geometry.solids.push_back({10, 5}), c.message = "solid 1";
  }));
  cases.push_back(
      with([](Case& c) { c.name = "zero cell size", c.settings.cell_size = 0, c.message = "cell_size is 0"; }));
  cases.push_back(
      with([](Case& c) { c.name = "vertical slope", c.settings.agent_max_slope = 90, c.message = "agent_max_slope"; }));
  cases.push_back(
      with([&](Case& c) { c.name = "NaN radius", c.settings.agent_radius = nan, c.message = "agent_radius is nan"; }));
  const float inf = std::numeric_limits<float>::infinity();
  cases.push_back(with([&](Case& c) {
    c.name = "infinite radius", c.settings.agent_radius = inf, c.message = "agent_radius is inf, expected >= 0 m";
  }));
  cases.push_back(with(
      [&](Case& c) { c.name = "infinite tile size", c.settings.tile_size = inf, c.message = "tile_size is inf"; }));
  // Both values are finite and would pass a check on their own. Only their quotient, about 1e33
  // cells, is far beyond what an int can hold.
  cases.push_back(with([](Case& c) {
    c.name = "a radius of more cells than an int counts";
    c.settings.cell_size = 1e-3f, c.settings.agent_radius = 1e30f;
    c.message = "too wide";
  }));
  cases.push_back(with([](Case& c) {
    c.name = "cells too small for the ground";
    c.settings.cell_size = 1e-30f;
    c.message = "cells of cell_size";
  }));
  // The plane takes half extents, so the ground is 2000 m wide; tiles of 4 m make 500 by 500, or
  // 250,000 of them.
  cases.push_back(with([](Case& c) {
    c.name = "too many tiles for polygon ids";
    c.geometry = {};
    c.geometry.add_plane({0, 0, 0}, {1000, 1000});
    c.settings.tile_size = 4;
    c.message = "raise tile_size";
  }));
  // The box's top is only 0.2 m wide, and keeping 0.5 m from both edges leaves nothing of it.
  cases.push_back(with([](Case& c) {
    c.name = "nothing walkable";
    c.geometry = {};
    c.geometry.add_box({0, 5, 0}, {0.1f, 5, 10});
    c.message = "no surface the agent can walk on";
  }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(NavMesh::build(c.geometry, c.settings, &error), nullptr);
    // Only a fragment is compared, so the rest of the wording can change without breaking the
    // test.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace mm
