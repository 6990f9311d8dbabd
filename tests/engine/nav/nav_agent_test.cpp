/*
 * Agents are stepped at a fixed 60 Hz over two prebuilt meshes, one with a single box and one with
 * a block and a walled pen, and their position, velocity and rotation are checked along the way.
 * The usual order is to construct an agent on a mesh, give it a destination and call step() until
 * arrived() holds. The meshes are built once for the suite and shared, so tests keep their
 * changing state in the agent alone.
 */
#include "engine/nav/nav_agent.hpp"

#include <gtest/gtest.h>

#include "tests/engine/nav/nav_scenes.hpp"

namespace mm {
namespace {

using namespace nav_test;

constexpr float kDt = 1.0f / 60.0f;

class NavAgentTest : public ::testing::Test {
 protected:
  // The suite owns these raw pointers until TearDownTestSuite deletes them. A failed build leaves
  // null, which is why each test asserts its mesh before dereferencing it.
  static void SetUpTestSuite() {
    obstacle_ = NavMesh::build(ground_with_obstacle(), {}).release();
    yard_ = NavMesh::build(yard(), {}).release();
  }
  static void TearDownTestSuite() {
    delete obstacle_;
    delete yard_;
  }
  // Steps until the agent arrives; returns the number of steps, or -1 past max_steps.
  static int walk(NavAgent& agent, int max_steps) {
    for (int i = 1; i <= max_steps; ++i) {
      agent.step(kDt);
      if (agent.arrived()) return i;
    }
    return -1;
  }
  static NavMesh* obstacle_;
  static NavMesh* yard_;
};
NavMesh* NavAgentTest::obstacle_ = nullptr;
NavMesh* NavAgentTest::yard_ = nullptr;

TEST_F(NavAgentTest, ReachesADestinationAroundAnObstacleAndStopsWithinItsStoppingDistance) {
  ASSERT_TRUE(obstacle_);
  const glm::vec3 destination(10, 0, 0);
  for (float stopping : {0.0f, 2.0f}) {
    SCOPED_TRACE(stopping);
    NavAgentSettings settings;
    settings.stopping_distance = stopping;
    NavAgent agent(*obstacle_, {-10, 0, 0}, settings);
    ASSERT_TRUE(agent.set_destination(destination));
    EXPECT_TRUE(agent.has_path());

    // About 22 m at 3.5 m/s: well under 10 s.
    int steps = 0;
    // The bound keeps an agent that never arrives from hanging the test. Every step is checked,
    // because an agent that cut through the box or jumped ahead could still end in the right
    // place.
    for (; steps < 600 && !agent.arrived(); ++steps) {
      const glm::vec3 before = agent.position();
      const glm::vec3 after = agent.step(kDt);
      ASSERT_LE(glm::distance(before, after), settings.speed * kDt + 1e-4f) << "step " << steps;
      ASSERT_FALSE(crosses_footprint(before, after, kObstacleCenter, kObstacleHalf)) << "step " << steps;
    }
    ASSERT_TRUE(agent.arrived()) << "still " << agent.remaining_distance() << " m to go";
    EXPECT_LE(flat_distance(agent.position(), destination), stopping + 0.05f);
    EXPECT_NEAR(agent.remaining_distance(), stopping, 0.05f) << "stops at, not short of, the stopping distance";
    EXPECT_FALSE(agent.has_path());

    // Exact equality is intended: an agent that has arrived must not creep or jitter, even by a
    // rounding error.
    const glm::vec3 stopped = agent.position();
    for (int i = 0; i < 30; ++i) agent.step(kDt);
    EXPECT_EQ(agent.position(), stopped);
    EXPECT_EQ(agent.velocity(), glm::vec3(0.0f));
  }
}

TEST_F(NavAgentTest, SpeedsUpAtItsAccelerationUpToItsTopSpeed) {
  ASSERT_TRUE(obstacle_);
  NavAgentSettings settings;
  settings.speed = 3.0f;
  settings.acceleration = 6.0f;
  NavAgent agent(*obstacle_, {-20, 0, 20}, settings);
  ASSERT_TRUE(agent.set_destination({20, 0, 20}));
  // From rest, one step adds 6 / 60 = 0.1 m/s. Top speed takes 30 steps, so the 60 that follow
  // also show that the speed holds at 3 and does not overshoot.
  agent.step(kDt);
  EXPECT_NEAR(glm::length(agent.velocity()), 6.0f * kDt, 1e-3f);
  for (int i = 0; i < 60; ++i) agent.step(kDt);  // 0.5 s reaches top speed
  EXPECT_NEAR(glm::length(agent.velocity()), 3.0f, 1e-3f);
  EXPECT_NEAR(agent.velocity().x, 3.0f, 1e-3f) << "straight along +X";
}

TEST_F(NavAgentTest, TurnsTowardItsDirectionOfTravelAtItsAngularSpeed) {
  ASSERT_TRUE(obstacle_);
  NavAgent agent(*obstacle_, {20, 0, 20});         // faces +Z
  ASSERT_TRUE(agent.set_destination({5, 0, 20}));  // travels along -X, a quarter turn away
  auto facing_angle = [&] {
    const glm::vec3 forward = agent.rotation() * glm::vec3(0, 0, 1);
    // Rounding can push the component slightly past 1, where acos returns NaN, hence the clamp.
    return glm::degrees(std::acos(glm::clamp(forward.z, -1.0f, 1.0f)));
  };
  // At 120 degrees per second one step turns 2 degrees, so the quarter turn takes 45 steps. After
  // 61 steps the agent has covered at most 3.6 of its 15 m and is still travelling along -X.
  agent.step(kDt);
  EXPECT_NEAR(facing_angle(), 120.0f * kDt, 0.01f);
  for (int i = 0; i < 60; ++i) agent.step(kDt);
  const glm::vec3 forward = agent.rotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, -1.0f, 1e-4f);
}

TEST_F(NavAgentTest, HeadsAsCloseAsItCanWhenThePathIsPartialOrTheDestinationOffTheMesh) {
  ASSERT_TRUE(yard_);
  struct Case {
    const char* name;
    glm::vec3 destination;
    float end_within;  // m of the destination, on the ground
  };
  // The factor 1.42 is just over the square root of 2 and turns a half width into the distance to
  // a corner, since the agent may stop at any point around the square. For the pen this gives 8.5
  // + 2, about 10.5 m.
  const Case cases[] = {
      {"walled-off pen", kPenCenter, kPenHalf * 1.42f + 2.0f},
      {"inside a block", {kBlockCenter.x, 0, kBlockCenter.z}, kBlockHalf.x * 1.42f + 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavAgent agent(*yard_, {-40, 0, 40});
    // False means the destination itself cannot be reached, not that the agent will stay put. For
    // the block, NavMesh::find_path yields no corners at all, so the agent has to settle on a
    // reachable point by itself.
    EXPECT_FALSE(agent.set_destination(c.destination));
    EXPECT_FALSE(agent.path_complete());
    EXPECT_TRUE(agent.has_path()) << "it still moves";
    // The limit is 40 s of steps, and walk() returns -1 when it runs out, so this also fails for
    // an agent that never arrives.
    ASSERT_GT(walk(agent, 60 * 40), 0);
    EXPECT_LT(flat_distance(agent.position(), c.destination), c.end_within);
  }
}

TEST_F(NavAgentTest, WarpSnapsOntoTheMeshAndDropsThePath) {
  ASSERT_TRUE(obstacle_);
  NavAgent agent(*obstacle_, {-20, 0, 0});
  ASSERT_TRUE(agent.set_destination({20, 0, 20}));
  agent.warp({15, 1.5f, -15});
  EXPECT_FALSE(agent.has_path());
  EXPECT_LT(std::abs(agent.position().y), 0.5f) << "on the ground, not 1.5 m above it";
  EXPECT_EQ(agent.step(kDt), agent.position());
}

TEST_F(NavAgentTest, StandsStillWhenItIsOffTheMesh) {
  ASSERT_TRUE(obstacle_);
  const glm::vec3 in_the_air(0, 10, 0);  // 6 m above the obstacle's top
  NavAgent agent(*obstacle_, in_the_air);
  // There is no mesh near the start, so a valid destination does not help, and the agent must
  // neither fall nor snap to the roof.
  EXPECT_FALSE(agent.set_destination({20, 0, 20}));
  EXPECT_FALSE(agent.has_path());
  EXPECT_EQ(agent.step(kDt), in_the_air);
}

}  // namespace
}  // namespace mm
