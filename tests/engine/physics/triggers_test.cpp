/*
 * Checks what PhysicsWorld reports when bodies enter trigger volumes. The fixture cases teleport a
 * visitor into or out of a fixed trigger, step the world and read the entry list, which holds the
 * entries of the latest step and no earlier ones. A pose change therefore shows up only through a
 * step that follows it, and longer spans are checked by adding up the list step by step. The
 * remaining cases build their own worlds for a body that falls asleep, for pairs of body kinds and
 * for layer masks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/physics_world.hpp"
#include "tests/engine/physics/physics_fixtures.hpp"

namespace mm {
namespace {

using test::box_def;
using test::ground_def;
using test::run;
using test::sphere_def;

const glm::quat kIdentity{1, 0, 0, 0};
const glm::vec3 kInside{0, 0, 0};
const glm::vec3 kOutside{10, 0, 0};

// A 2 m trigger cube at the origin and a visitor held still (no gravity) and teleported.
class Trigger : public testing::Test {
 protected:
  // The box size is given as half extents, so 1.0 makes the 2 m cube, and mass 0 makes it static.
  // The two user values differ so that an event with its sides swapped would fail the checks.
  Trigger() : world({0, 0, 0}) {
    BodyDef t = box_def({0, 0, 0}, 0.0f, glm::vec3(1.0f));
    t.trigger = true;
    t.user = 11;
    trigger = world.create_body(t);
    BodyDef v = sphere_def(kOutside, 0.3f, 1.0f);
    v.user = 22;
    visitor = world.create_body(v);
  }
  // Adds up the list after each step, so an overlap reported again on a later step raises the sum.
  // The list of the last step is still there to read afterwards.
  int entries_over(int steps) {
    int n = 0;
    for (int i = 0; i < steps; ++i) {
      world.step(PhysicsWorld::kFixedStep);
      n += int(world.trigger_entries().size());
    }
    return n;
  }
  // A failed ASSERT here returns from this helper only, so the calling test goes on.
  void place(BodyId id, glm::vec3 p) { ASSERT_TRUE(world.set_pose(id, p, kIdentity, true)); }

  PhysicsWorld world;
  BodyId trigger, visitor;
};

TEST_F(Trigger, reports_an_overlap_once_however_long_it_lasts_and_again_after_reentry) {
  EXPECT_EQ(entries_over(5), 0);
  place(visitor, kInside);
  world.step(PhysicsWorld::kFixedStep);
  ASSERT_EQ(world.trigger_entries().size(), 1u);
  TriggerEvent e = world.trigger_entries()[0];
  EXPECT_EQ(e.trigger, trigger);
  EXPECT_EQ(e.other, visitor);
  EXPECT_EQ(e.trigger_user, 11u);
  EXPECT_EQ(e.other_user, 22u);
  EXPECT_EQ(entries_over(300), 0) << "a lasting overlap is not reported again";

  // The steps outside let the world see the overlap end. The return is half a metre off centre,
  // still well inside the cube, and must count as a new entry.
  place(visitor, kOutside);
  EXPECT_EQ(entries_over(3), 0);
  place(visitor, kInside + glm::vec3(0.5f, 0, 0));
  EXPECT_EQ(entries_over(3), 1);
  EXPECT_TRUE(world.contact_entries().empty()) << "a trigger never makes contacts";
}

TEST_F(Trigger, does_not_count_a_body_near_it_but_not_in_it) {
  // The sphere reaches in to x = 1.35 - 0.3 = 1.05, while the cube's face is at x = 1.
  place(visitor, {1.35f, 0, 0});  // bounds overlap, shapes 5 cm apart
  EXPECT_EQ(entries_over(5), 0);
}

TEST_F(Trigger, reports_several_entries_of_one_step_ordered_by_index) {
  std::vector<BodyId> visitors = {visitor};
  for (int i = 0; i < 3; ++i) visitors.push_back(world.create_body(sphere_def(kOutside, 0.2f)));
  // Bodies are placed last to first, at x = 0.3, 0.2, 0.1 and 0, so a list kept in the order of
  // placement would come out reversed and fail the loop below.
  for (int i = int(visitors.size()) - 1; i >= 0; --i) place(visitors[i], {0.1f * float(i), 0, 0});
  world.step(PhysicsWorld::kFixedStep);
  ASSERT_EQ(world.trigger_entries().size(), visitors.size());
  for (std::size_t i = 0; i < visitors.size(); ++i) EXPECT_EQ(world.trigger_entries()[i].other, visitors[i]);
}

TEST_F(Trigger, reports_nothing_for_either_side_while_disabled_and_afresh_once_enabled) {
  place(visitor, kInside);
  EXPECT_EQ(entries_over(2), 1);
  // Either side may be switched off. No body moves in this loop, so the entry after enabling comes
  // from the enabling alone and not from a change of pose.
  for (BodyId side : {trigger, visitor}) {
    ASSERT_TRUE(world.set_enabled(side, false));
    EXPECT_EQ(entries_over(10), 0);
    ASSERT_TRUE(world.set_enabled(side, true));
    EXPECT_EQ(entries_over(10), 1) << "enabling inside the trigger is a new entry";
  }
  world.set_enabled(visitor, false);  // off and on between two steps still ends the overlap
  world.set_enabled(visitor, true);
  EXPECT_EQ(entries_over(2), 1);
}

TEST_F(Trigger, forgets_a_destroyed_body_and_reports_the_next_one_in_its_slot) {
  place(visitor, kInside);
  EXPECT_EQ(entries_over(2), 1);
  ASSERT_TRUE(world.destroy_body(visitor));
  // The new body starts where the old one was and takes its slot. A record of overlaps kept by
  // index alone would take it for the old visitor still inside and report nothing.
  BodyId next = world.create_body(sphere_def(kInside, 0.3f));  // before any step
  // The case depends on the slot being reused; with another index the checks below would prove
  // nothing about it.
  ASSERT_EQ(next.index, visitor.index);
  world.step(PhysicsWorld::kFixedStep);
  ASSERT_EQ(world.trigger_entries().size(), 1u);
  EXPECT_EQ(world.trigger_entries()[0].other, next);
  ASSERT_TRUE(world.destroy_body(next));
  EXPECT_EQ(entries_over(5), 0);
}

TEST_F(Trigger, drops_pending_events_of_a_body_destroyed_before_they_are_read) {
  place(visitor, kInside);
  world.step(PhysicsWorld::kFixedStep);
  // Destroying the visitor must empty what a new call returns without overwriting the storage
  // behind this span.
  std::span<const TriggerEvent> taken = world.trigger_entries();
  ASSERT_EQ(taken.size(), 1u);
  world.destroy_body(visitor);
  EXPECT_TRUE(world.trigger_entries().empty());
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].other_user, 22u) << "a span already taken stays readable until the next step";
}

TEST(SleepingInTrigger, is_reported_once_after_it_falls_asleep) {
  PhysicsWorld world;
  world.create_body(ground_def());
  // The zone spans y = -1 to 3, so the box is inside it from the start and stays inside while it
  // falls and rests.
  BodyDef zone = box_def({0, 1, 0}, 0.0f, glm::vec3(2.0f));
  zone.trigger = true;
  BodyId trigger = world.create_body(zone);
  BodyId box = world.create_body(box_def({0, 2, 0}));
  int entries = 0;
  for (int i = 0; i < 400; ++i) {  // 8 s: lands, rests, sleeps
    world.step(PhysicsWorld::kFixedStep);
    for (const TriggerEvent& e : world.trigger_entries()) {
      EXPECT_EQ(e.trigger, trigger);
      // The zone also reaches into the ground, and a static trigger reports static solids too, so
      // only entries of the box are counted.
      entries += e.other == box;
    }
  }
  EXPECT_EQ(entries, 1);
}

enum class Kind { StaticSolid, KinematicSolid, StaticTrigger, KinematicTrigger };

// The name becomes the suffix of the generated test's name. The two numbers are totals over all
// the steps of the run, not per step.
struct PairCase {
  const char* name;
  Kind a, b;
  int triggers, contacts;
};

// Mass 0 leaves a body static; the kinematic kinds are given mass 1 and the kinematic flag.
BodyDef of_kind(Kind k, glm::vec3 at) {
  BodyDef d = box_def(at, 0.0f);
  d.kinematic = k == Kind::KinematicSolid || k == Kind::KinematicTrigger;
  d.trigger = k == Kind::StaticTrigger || k == Kind::KinematicTrigger;
  if (d.kinematic) d.mass = 1;
  return d;
}

class OverlappingPair : public testing::TestWithParam<PairCase> {};

TEST_P(OverlappingPair, reports_what_each_kind_of_pair_should) {
  const PairCase& c = GetParam();
  PhysicsWorld world;
  world.create_body(of_kind(c.a, {0, 0, 0}));
  world.create_body(of_kind(c.b, {0.5f, 0.2f, 0}));
  // Summing over five steps tells a single report from a repeated one: a pair reported on each
  // step would give 5 instead of 1.
  int triggers = 0, contacts = 0;
  for (int i = 0; i < 5; ++i) {
    world.step(PhysicsWorld::kFixedStep);
    triggers += int(world.trigger_entries().size());
    contacts += int(world.contact_entries().size());
  }
  EXPECT_EQ(triggers, c.triggers);
  EXPECT_EQ(contacts, c.contacts);
}

// A trigger reports a solid even when neither can be pushed, two triggers ignore each other, and
// solids that are both static or kinematic make no contact entries.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OverlappingPair,
    testing::Values(PairCase{"static_trigger_on_static_ground", Kind::StaticSolid, Kind::StaticTrigger, 1, 0},
                    PairCase{"kinematic_trigger_on_static", Kind::StaticSolid, Kind::KinematicTrigger, 1, 0},
                    PairCase{"two_static_solids", Kind::StaticSolid, Kind::StaticSolid, 0, 0},
                    PairCase{"kinematic_in_static", Kind::KinematicSolid, Kind::StaticSolid, 0, 0},
                    PairCase{"two_triggers", Kind::StaticTrigger, Kind::KinematicTrigger, 0, 0}),
    [](const testing::TestParamInfo<PairCase>& i) { return std::string(i.param.name); });

TEST(TriggerLayers, report_only_bodies_in_the_trigger_mask) {
  PhysicsWorld world({0, 0, 0});
  BodyDef t = box_def({0, 0, 0}, 0.0f, glm::vec3(2.0f));
  t.trigger = true;
  // The mask is matched against the other body's layer. The second sphere, at x = 1, lies inside
  // this 4 m cube as well, so its layer is all that keeps it out of the list.
  t.collides_with = 0b10;
  world.create_body(t);
  BodyDef in_mask = sphere_def({0, 0, 0}, 0.3f);
  in_mask.layer = 0b10;
  BodyId seen = world.create_body(in_mask);
  world.create_body(sphere_def({1, 0, 0}, 0.3f));  // layer 1
  world.step(PhysicsWorld::kFixedStep);
  ASSERT_EQ(world.trigger_entries().size(), 1u);
  EXPECT_EQ(world.trigger_entries()[0].other, seen);
}

}  // namespace
}  // namespace mm
