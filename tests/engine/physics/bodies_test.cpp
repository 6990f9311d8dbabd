/*
 * Tests rigid bodies directly on a physics world, with no engine or scene around it. Each test
 * builds bodies from definitions, advances the world by fixed steps, and reads back poses,
 * velocities or contact entries. Ids returned by body creation are the handle for every later
 * call, and a good part of the tests is about what those calls answer when the id or the kind of
 * body does not allow them. Long runs before a change let bodies settle, so that the change has to
 * wake them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/physics_world.hpp"
#include "tests/engine/physics/physics_fixtures.hpp"

namespace mm {
namespace {

using test::box_def;
using test::ground_def;
using test::run;
using test::sphere_def;

// A flat 40 x 40 quad at y = 0, made of two triangles, level with the top of the box ground. It
// carries the same user value, 1000, so the resting test can check either ground with the same
// expectations. The winding faces down, yet bodies landing from above must still be held.
BodyDef mesh_ground_def() {
  BodyDef d;
  d.shape.kind = ShapeKind::Mesh;
  d.shape.vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
  d.shape.indices = {0, 1, 2, 0, 2, 3};
  d.user = 1000;
  return d;
}

struct RestCase {
  const char* name;
  BodyDef body;
  bool mesh_ground;
  float rest_height;  // of the body's origin
};

BodyDef offset_box() {
  BodyDef d = box_def({0, 2, 0}, 3.0f);
  // The box spans y 0 to 1 around its origin, so at rest the origin itself is at 0, not at 0.5.
  d.shape.center = {0, 0.5f, 0};  // origin at the bottom face
  return d;
}

BodyDef scaled_box() {
  BodyDef d = box_def({0, 3, 0}, 2.0f);
  // The half height of 0.5 is doubled by the scale, which gives the rest height of 1.0.
  d.scale = {1, 2, 1};
  return d;
}

class RestingBody : public testing::TestWithParam<RestCase> {};

TEST_P(RestingBody, falls_and_comes_to_rest_on_the_ground_with_one_contact_entry) {
  const RestCase& c = GetParam();
  PhysicsWorld world;
  // The ground is created before the body, and the order of a and b in the contact entry checked
  // below depends on that.
  BodyId ground = world.create_body(c.mesh_ground ? mesh_ground_def() : ground_def());
  BodyDef def = c.body;
  def.user = 7;
  BodyId body = world.create_body(def);

  // Counted over the whole run, so a contact that is entered again while the body settles or
  // sleeps would make the total more than one.
  int entries = 0;
  for (int i = 0; i < 200; ++i) {
    world.step(PhysicsWorld::kFixedStep);
    for (const ContactEvent& e : world.contact_entries()) {
      ++entries;
      EXPECT_EQ(e.a, ground);  // the lower index comes first
      EXPECT_EQ(e.b, body);
      EXPECT_EQ(e.a_user, 1000u);
      EXPECT_EQ(e.b_user, 7u);
      EXPECT_NEAR(e.normal.y, -1.0f, 1e-3f);  // on the body, toward the ground
      EXPECT_NEAR(e.point.y, 0.0f, 0.1f);     // it lands up to a step deep
      EXPECT_GT(e.impulse, 0.0f);
    }
  }
  EXPECT_EQ(entries, 1);
  EXPECT_NEAR(world.pose(body).position.y, c.rest_height, 0.02f);
  EXPECT_LT(glm::length(world.velocity(body)), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RestingBody,
                         testing::Values(RestCase{"box", box_def({0, 3, 0}), false, 0.5f},
                                         RestCase{"sphere", sphere_def({0, 2, 0}, 0.4f), false, 0.4f},
                                         RestCase{"box_on_mesh", box_def({0, 3, 0}), true, 0.5f},
                                         RestCase{"box_with_centre_offset", offset_box(), false, 0.0f},
                                         RestCase{"scaled_box", scaled_box(), false, 1.0f}),
                         [](const testing::TestParamInfo<RestCase>& i) { return std::string(i.param.name); });

TEST(DisabledBody, lets_a_box_fall_through_and_blocks_again_once_enabled) {
  PhysicsWorld world;
  BodyId ground = world.create_body(ground_def());
  BodyId box = world.create_body(box_def({0, 0.5f, 0}));
  run(world, 200);  // long enough for the box to fall asleep
  ASSERT_NEAR(world.pose(box).position.y, 0.5f, 0.02f);

  ASSERT_TRUE(world.set_enabled(ground, false));
  EXPECT_FALSE(world.enabled(ground));
  bool touched = false;
  // The box has to pass through the full thickness of the disabled slab, so entries are gathered
  // from every step; looking only after the last one would miss a contact on the way.
  for (int i = 0; i < 50; ++i) {
    world.step(PhysicsWorld::kFixedStep);
    touched |= !world.contact_entries().empty();
  }
  EXPECT_LT(world.pose(box).position.y, -2.0f) << "a sleeping box must wake when its ground goes";
  EXPECT_FALSE(touched);

  ASSERT_TRUE(world.set_enabled(ground, true));
  // By now the box is below the slab, so it is lifted back above it to have something to land on.
  world.set_pose(box, {0, 2, 0}, {1, 0, 0, 0}, true);
  run(world, 150);
  EXPECT_NEAR(world.pose(box).position.y, 0.5f, 0.02f);
}

TEST(Forces, act_over_the_next_step_only) {
  // Without gravity the force is the only thing that can change the velocity.
  PhysicsWorld world({0, 0, 0});
  BodyId box = world.create_body(box_def({0, 0, 0}, 2.0f));
  ASSERT_TRUE(world.add_force(box, {10, 0, 0}));
  world.step(PhysicsWorld::kFixedStep);
  // Force / mass * time: 10 / 2 * 0.02 = 0.1 m/s. Five more steps must leave it there: a force
  // that was kept would raise it to 0.6, and damping would lower it.
  float once = 10.0f / 2.0f * PhysicsWorld::kFixedStep;
  EXPECT_NEAR(world.velocity(box).x, once, 1e-5f);
  run(world, 5);
  EXPECT_NEAR(world.velocity(box).x, once, 1e-5f);

  BodyId wall = world.create_body(box_def({5, 0, 0}, 0.0f));
  EXPECT_FALSE(world.add_force(wall, {10, 0, 0})) << "a static body takes no force";
}

class FrozenRotation : public testing::TestWithParam<bool> {};

TEST_P(FrozenRotation, decides_whether_a_capsule_pushed_at_its_top_stays_upright) {
  bool freeze = GetParam();
  PhysicsWorld world;
  world.create_body(ground_def());
  BodyDef d;
  d.shape.kind = ShapeKind::Capsule;
  d.shape.radius = 0.3f;
  d.shape.height = 1.8f;
  d.position = {0, 0.9f, 0};
  d.mass = 70;
  d.friction = 1.0f;
  d.freeze_rotation = freeze;
  BodyId capsule = world.create_body(d);
  for (int i = 0; i < 25; ++i) {
    // The point is taken from the current pose in each step, so the push stays 0.8 above the
    // centre, near the top of the 1.8 high capsule, as the body slides along.
    world.add_force_at(capsule, {400, 0, 0}, world.pose(capsule).position + glm::vec3(0, 0.8f, 0));
    world.step(PhysicsWorld::kFixedStep);
  }
  run(world, 25);
  // The y part of the body's turned up axis is the cosine of its tilt: 0.999 is under 3 degrees,
  // 0.95 about 18.
  float upright = (world.pose(capsule).rotation * glm::vec3(0, 1, 0)).y;
  // Without this check the frozen case would also pass if the push had no effect at all.
  EXPECT_GT(world.pose(capsule).position.x, 0.1f) << "the push moves it either way";
  if (freeze) EXPECT_GT(upright, 0.999f);
  else EXPECT_LT(upright, 0.95f);
}

INSTANTIATE_TEST_SUITE_P(FreezeOnAndOff, FrozenRotation, testing::Bool());

TEST(FrozenRotationSwitch, freezes_a_body_already_in_the_world_and_frees_it_again) {
  PhysicsWorld world;
  world.create_body(ground_def());
  BodyDef d;
  d.shape.kind = ShapeKind::Capsule;
  d.shape.radius = 0.3f;
  d.shape.height = 1.8f;
  d.position = {0, 0.9f, 0};
  d.mass = 70;
  d.friction = 1.0f;
  BodyId capsule = world.create_body(d);
  EXPECT_FALSE(world.freeze_rotation(capsule));
  ASSERT_TRUE(world.set_freeze_rotation(capsule, true));
  EXPECT_TRUE(world.freeze_rotation(capsule));
  // Pushes for 25 steps, lets the body go on for 25 more and returns how upright it is. It starts
  // from wherever the capsule is, so it can be used twice on the same body.
  auto push = [&] {
    for (int i = 0; i < 25; ++i) {
      world.add_force_at(capsule, {400, 0, 0}, world.pose(capsule).position + glm::vec3(0, 0.8f, 0));
      world.step(PhysicsWorld::kFixedStep);
    }
    run(world, 25);
    return (world.pose(capsule).rotation * glm::vec3(0, 1, 0)).y;
  };
  EXPECT_GT(push(), 0.999f) << "frozen after creation, it stays upright";
  ASSERT_TRUE(world.set_freeze_rotation(capsule, false));
  EXPECT_FALSE(world.freeze_rotation(capsule));
  EXPECT_LT(push(), 0.95f) << "freed, the same push tips it";
  EXPECT_FALSE(world.set_freeze_rotation(BodyId{99, 1}, true));
}

TEST(StaleBodyId, is_refused_by_every_call_without_touching_the_body_in_its_slot) {
  PhysicsWorld world;
  BodyId old = world.create_body(box_def({0, 5, 0}));
  ASSERT_TRUE(world.destroy_body(old));
  BodyId reused = world.create_body(box_def({3, 5, 0}, 1.0f));
  // With equal indices, only the other part of the id separates the destroyed body from the live
  // one, which is the case the loop has to cover.
  ASSERT_EQ(reused.index, old.index) << "the slot is reused; the id must still be told apart";

  // Three ways to name no body: one destroyed, a default id, and an index that was never handed
  // out.
  for (BodyId stale : {old, BodyId{}, BodyId{99, 1}}) {
    EXPECT_FALSE(world.valid(stale));
    EXPECT_FALSE(world.destroy_body(stale));
    EXPECT_FALSE(world.set_enabled(stale, false));
    EXPECT_FALSE(world.enabled(stale));
    EXPECT_FALSE(world.set_pose(stale, {9, 9, 9}, {1, 0, 0, 0}));
    EXPECT_FALSE(world.add_force(stale, {1, 0, 0}));
    EXPECT_FALSE(world.set_velocity(stale, {1, 0, 0}));
    EXPECT_FALSE(world.set_kinematic(stale, true));
    EXPECT_FALSE(world.set_freeze_rotation(stale, true));
    EXPECT_FALSE(world.set_gravity_enabled(stale, false));
    // Reads have no way to report failure through their result, so for a stale id they give zeros.
    EXPECT_EQ(world.pose(stale).position, glm::vec3(0));
    EXPECT_EQ(world.velocity(stale), glm::vec3(0));
    EXPECT_EQ(world.user(stale), 0u);
  }
  EXPECT_TRUE(world.valid(reused));
  // No step has run, so the position can be compared exactly; only a stale call that got through
  // could have changed it.
  EXPECT_EQ(world.pose(reused).position, glm::vec3(3, 5, 0));
  EXPECT_TRUE(world.enabled(reused));
  EXPECT_EQ(world.body_count(), 1u);
}

TEST(MovedBodies, are_followed_by_the_world) {
  PhysicsWorld world;
  world.create_body(ground_def());
  // The platform's top is at 2 + 0.25 = 2.25, and the crate's half height of 0.5 puts its centre
  // at 2.75.
  BodyId platform = world.create_body(box_def({0, 2, 0}, 0.0f, {1, 0.25f, 1}));
  BodyId crate = world.create_body(box_def({0, 2.75f, 0}));
  run(world, 200);  // asleep on the platform
  ASSERT_NEAR(world.pose(crate).position.y, 2.75f, 0.02f);

  // The platform goes 10 m sideways, out from under the crate, which then has only the ground at y
  // = 0 to land on.
  world.set_pose(platform, {10, 2, 0}, {1, 0, 0, 0});
  run(world, 100);
  EXPECT_NEAR(world.pose(crate).position.y, 0.5f, 0.02f) << "moving a static body wakes what rested on it";

  // Set up at z = 5, clear of the crate that now lies near z = 0.
  BodyDef pusher = box_def({-3, 0.5f, 5}, 0.0f);
  pusher.kinematic = true;
  BodyId kinematic = world.create_body(pusher);
  BodyId ball = world.create_body(sphere_def({0, 0.5f, 5}, 0.5f, 1.0f));
  run(world, 10);
  for (int i = 1; i <= 50; ++i) {  // 2.5 m/s along +x, through where the ball is
    // 0.05 m per step of 0.02 s is 2.5 m/s. The pusher's front face starts at x = -2.5, meets the
    // ball at -0.5 after 40 steps and ends at 0, so the ball's centre has to be near 0.5 or
    // beyond.
    world.set_pose(kinematic, {-3 + 0.05f * float(i), 0.5f, 5}, {1, 0, 0, 0});
    world.step(PhysicsWorld::kFixedStep);
  }
  EXPECT_NEAR(world.pose(kinematic).position.x, -0.5f, 1e-4f);
  // Nothing set this velocity; it follows from the distance between successive poses.
  EXPECT_NEAR(world.velocity(kinematic).x, 2.5f, 0.01f);
  EXPECT_GT(world.pose(ball).position.x, 0.4f) << "the kinematic body pushes the ball ahead of it";
  EXPECT_NEAR(world.pose(kinematic).position.y, 0.5f, 1e-4f) << "and is not pushed back";
}

TEST(KinematicSwitch, holds_a_dynamic_body_in_place_and_lets_it_fall_when_released) {
  PhysicsWorld world;
  world.create_body(ground_def());
  BodyId box = world.create_body(box_def({0, 5, 0}));
  run(world, 10);
  ASSERT_TRUE(world.set_kinematic(box, true));
  EXPECT_TRUE(world.kinematic(box));
  // Taken in mid-fall, so the body has speed at the moment it is switched and must still stop at
  // once.
  float held = world.pose(box).position.y;
  run(world, 50);
  EXPECT_FLOAT_EQ(world.pose(box).position.y, held);
  ASSERT_TRUE(world.set_kinematic(box, false));
  run(world, 200);
  EXPECT_NEAR(world.pose(box).position.y, 0.5f, 0.02f);

  BodyId wall = world.create_body(box_def({5, 0, 0}, 0.0f));
  EXPECT_FALSE(world.set_kinematic(wall, false)) << "a body made without mass cannot become dynamic";
}

struct BadDef {
  const char* name;
  // Makes one field of a valid definition wrong. The lambdas in the table capture nothing, which
  // is what lets them convert to a plain function pointer.
  void (*spoil)(BodyDef&);
  const char* field;  // named in the error
};

class RejectedDefinition : public testing::TestWithParam<BadDef> {};

TEST_P(RejectedDefinition, throws_an_error_naming_the_field) {
  // Starts from a box that is accepted as it is, so the error can only come from what the case
  // spoils.
  BodyDef d = box_def({0, 0, 0});
  GetParam().spoil(d);
  PhysicsWorld world;
  try {
    world.create_body(d);
    FAIL() << "no error for " << GetParam().name;
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().field), std::string::npos) << e.what();
  }
  // A refused definition must leave no half-made body behind.
  EXPECT_EQ(world.body_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RejectedDefinition,
    testing::Values(BadDef{"flat_box", [](BodyDef& d) { d.shape.half_extents.y = 0; }, "shape.half_extents"},
                    BadDef{"negative_radius",
                           [](BodyDef& d) {
                             // The radius belongs to the sphere, so the kind is changed along with
                             // it.
                             d.shape.kind = ShapeKind::Sphere;
                             d.shape.radius = -1;
                           },
                           "shape.radius"},
                    BadDef{"negative_mass", [](BodyDef& d) { d.mass = -1; }, "mass"},
                    BadDef{"no_layer", [](BodyDef& d) { d.layer = 0; }, "layer"},
                    BadDef{"nan_position", [](BodyDef& d) { d.position.x = std::nanf(""); }, "position"},
                    BadDef{"zero_scale", [](BodyDef& d) { d.scale.z = 0; }, "scale"},
                    BadDef{"dynamic_mesh",
                           [](BodyDef& d) {
                             // The triangle itself is fine; the mass of 1 from box_def is what
                             // makes this a moving mesh.
                             d.shape.kind = ShapeKind::Mesh;
                             d.shape.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
                             d.shape.indices = {0, 1, 2};
                           },
                           "shape.kind"},
                    BadDef{"index_past_the_vertices",
                           [](BodyDef& d) {
                             // Without mass the mesh is static, so the dynamic mesh refusal above
                             // does not hide the index error.
                             d.mass = 0;
                             d.shape.kind = ShapeKind::Mesh;
                             d.shape.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
                             // Three vertices allow indices 0 to 2, so 3 is the first one out of
                             // range.
                             d.shape.indices = {0, 1, 3};
                           },
                           "shape.indices"}),
    [](const testing::TestParamInfo<BadDef>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace mm
