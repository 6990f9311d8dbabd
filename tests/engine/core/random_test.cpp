/*
 * Checks that Random repeats its sequence for an equal seed and draws from half-open ranges, and
 * that Euler angles survive the way through a quaternion and back.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/math.hpp"
#include "engine/core/random.hpp"

namespace mm {
namespace {

TEST(Random, TheSameSeedGivesTheSameNumbers) {
  Random a(7), b(7), c(8);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    int x = a.range(0, 1000);
    EXPECT_EQ(x, b.range(0, 1000));
    differs = differs || x != c.range(0, 1000);
  }
  EXPECT_TRUE(differs);
}

TEST(Random, WholeNumbersStayInTheirHalfOpenRangeAndReachBothEnds) {
  Random r(1);
  std::set<int> seen;
  for (int i = 0; i < 20000; ++i) {
    int x = r.range(-300, 300);
    ASSERT_GE(x, -300);
    ASSERT_LT(x, 300);
    seen.insert(x);
  }
  // With 20000 draws over 600 values a missed value is practically impossible.
  EXPECT_EQ(seen.size(), 600u);
  // An empty or reversed range gives its lower bound.
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(5, 2), 5);
}

TEST(EulerAngles, RoundTripInTheSceneFileConvention) {
  for (glm::vec3 e : {glm::vec3(0, 90, 0), glm::vec3(30, -45, 10), glm::vec3(0, 180, 0), glm::vec3(-80, 10, 170)}) {
    glm::vec3 back = euler_degrees(quat_from_euler_degrees(e));
    glm::quat a = quat_from_euler_degrees(e), b = quat_from_euler_degrees(back);
    // Compares rotations, not angles, because several angle triples describe one rotation; abs()
    // because q and -q are the same rotation.
    EXPECT_GT(std::abs(glm::dot(a, b)), 0.99999f) << e.x << " " << e.y << " " << e.z;
  }
}

}  // namespace
}  // namespace mm
