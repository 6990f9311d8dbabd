/*
 * Checks ray casts against a physics world: which body is hit, where, at what distance and with
 * what normal. A shared row of boxes along +z covers the choice of body, while separate worlds
 * cover the geometry of spheres, turned boxes and meshes. No test advances the world, so creating,
 * moving, enabling or disabling a body must show in the very next cast.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics_world.hpp"
#include "tests/engine/physics/physics_fixtures.hpp"

namespace mm {
namespace {

using test::box_def;
using test::sphere_def;

void expect_near(glm::vec3 got, glm::vec3 want, float tolerance = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// Along +z from the origin: a trigger at z 2, boxes on layers 1, 2, 4 whose near faces are at
// z 4.5, 9.5 and 14.5.
class RayAlongZ : public testing::Test {
 protected:
  RayAlongZ() : world({0, 0, 0}) {
    BodyDef t = box_def({0, 0, 2}, 0.0f);
    t.trigger = true;
    trigger = world.create_body(t);
    for (int i = 0; i < 3; ++i) {
      // The middle box gets mass and the outer two are static, so both sorts are hit. The centres
      // are at z 5, 10 and 15, half a metre behind the near faces.
      BodyDef d = box_def({0, 0, 5.0f * float(i + 1)}, i == 1 ? 1.0f : 0.0f);
      d.layer = 1u << i;
      d.user = 100 + std::uint64_t(i);
      boxes[i] = world.create_body(d);
    }
  }
  std::optional<RayHit> cast(std::uint32_t mask = kAllLayers, BodyId ignore = {}) const {
    // The direction has length 2 on purpose: distances must still come out in metres, 4.5 to the
    // first box rather than 2.25.
    return world.ray_cast({0, 0, 0}, {0, 0, 2}, 100.0f, mask, ignore);
  }
  PhysicsWorld world;
  BodyId trigger;
  BodyId boxes[3];
};

TEST_F(RayAlongZ, hits_the_nearest_solid_face_through_the_trigger) {
  std::optional<RayHit> hit = cast();
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, boxes[0]);
  EXPECT_EQ(hit->user, 100u);
  expect_near(hit->point, {0, 0, 4.5f});
  expect_near(hit->normal, {0, 0, -1});
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

TEST_F(RayAlongZ, passes_disabled_bodies_masked_layers_and_the_ignored_body) {
  struct Case {
    std::uint32_t mask;
    bool disable_first;
    bool ignore_second;
    int expected;  // box index, -1 for no hit
  };
  const Case cases[] = {
      {kAllLayers, true, false, 1}, {0b110, false, false, 1},    {0b100, false, false, 2},
      {0b001, true, false, -1},     {kAllLayers, true, true, 2},
  };
  for (const Case& c : cases) {
    // Set in every case, not just when disabling, so that a case does not inherit the first box's
    // state from the one before.
    world.set_enabled(boxes[0], !c.disable_first);
    std::optional<RayHit> hit = cast(c.mask, c.ignore_second ? boxes[1] : BodyId{});
    SCOPED_TRACE(testing::Message() << "mask " << c.mask << " disable " << c.disable_first);
    if (c.expected < 0) {
      EXPECT_FALSE(hit);
    } else {
      ASSERT_TRUE(hit);
      EXPECT_EQ(hit->body, boxes[c.expected]);
      // For the last box, 5 * 3 - 0.5 = 14.5.
      EXPECT_NEAR(hit->distance, 5.0f * float(c.expected + 1) - 0.5f, 1e-3f);
    }
  }
  world.set_enabled(boxes[0], true);
  EXPECT_EQ(cast()->body, boxes[0]) << "re-enabling makes it block again";
}

TEST_F(RayAlongZ, stops_short_within_max_distance_and_refuses_a_zero_direction) {
  // The near face is at 4.5, so the limits fall just before and just after it.
  EXPECT_FALSE(world.ray_cast({0, 0, 0}, {0, 0, 1}, 4.4f));
  EXPECT_TRUE(world.ray_cast({0, 0, 0}, {0, 0, 1}, 4.6f));
  EXPECT_FALSE(world.ray_cast({0, 0, 0}, {0, 0, 0}, 100.0f));
}

TEST_F(RayAlongZ, follows_a_static_body_moved_with_set_pose) {
  // The near face moves to 3 - 0.5 = 2.5. The second move takes the box aside to x = 5, which
  // opens the way to the next one.
  world.set_pose(boxes[0], {0, 0, 3}, {1, 0, 0, 0});
  std::optional<RayHit> hit = cast();
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, boxes[0]);
  EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
  world.set_pose(boxes[0], {5, 0, 3}, {1, 0, 0, 0});
  EXPECT_EQ(cast()->body, boxes[1]);
}

TEST(RayOnShapes, reports_the_surface_normal_of_a_sphere_and_of_a_rotated_box) {
  PhysicsWorld world({0, 0, 0});
  world.create_body(sphere_def({0, 0, 10}, 2.0f, 0.0f));
  std::optional<RayHit> hit = world.ray_cast({1, 0, 0}, {0, 0, 1}, 50.0f);
  ASSERT_TRUE(hit);
  // The ray runs 1 m beside the centre of a sphere of radius 2, so it meets the surface sqrt(2² -
  // 1²) = sqrt(3) before z = 10. Dividing the offset from the centre by the radius gives the unit
  // normal.
  glm::vec3 expected_point{1, 0, 10 - std::sqrt(3.0f)};
  expect_near(hit->point, expected_point);
  expect_near(hit->normal, (expected_point - glm::vec3(0, 0, 10)) / 2.0f);

  BodyDef tilted = box_def({0, 0, -10}, 0.0f, glm::vec3(1.0f));
  tilted.rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
  world.create_body(tilted);
  hit = world.ray_cast({0.3f, 0, 0}, {0, 0, -1}, 50.0f);  // 0.3 m beside the cube's front edge
  ASSERT_TRUE(hit);
  // Turned by 45 degrees, the cube has an edge sqrt(2) in front of its centre. The face falls back
  // as far as the ray is to the side, 0.3, so the distance is 10 - 1.414 + 0.3 = 8.886.
  EXPECT_NEAR(hit->distance, 10 - (std::sqrt(2.0f) - 0.3f), 1e-3f);
  expect_near(hit->normal, glm::vec3(1, 0, 1) / std::sqrt(2.0f));
}

TEST(RayOnShapes, sees_a_mesh_face_from_either_side_with_the_normal_toward_the_ray) {
  PhysicsWorld world({0, 0, 0});
  BodyDef d;
  d.shape.kind = ShapeKind::Mesh;
  d.shape.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  d.shape.indices = {0, 1, 2, 0, 2, 3};  // wound to face down
  d.position = {0, 1, 0};
  world.create_body(d);
  for (float side : {1.0f, -1.0f}) {
    // The plane is at y = 1: the ray starts at y = 4 going down, then at y = -2 going up, 3 m away
    // each time.
    std::optional<RayHit> hit = world.ray_cast({1, 1 + 3 * side, 2}, {0, -side, 0}, 10.0f);
    ASSERT_TRUE(hit) << side;
    expect_near(hit->point, {1, 1, 2});
    expect_near(hit->normal, {0, side, 0});
    EXPECT_NEAR(hit->distance, 3.0f, 1e-3f);
  }
}

}  // namespace
}  // namespace mm
