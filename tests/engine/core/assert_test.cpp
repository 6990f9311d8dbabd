/*
 * Checks what a failed MM_ASSERT does in either kind of build. With NDEBUG it logs an error and
 * the function goes on; without it the process ends with the place, the condition and the likely
 * cause.
 */
#include "engine/core/assert.hpp"

#include "core_fixture.hpp"

namespace mm::test {
namespace {

int half_of_even(int x) {
  MM_ASSERT(x % 2 == 0, "an odd number reached half_of_even");
  return x / 2;
}

#ifdef NDEBUG
TEST(Asserts, AReleaseBuildLogsTheFirstFailureOfAPlaceOncePerEngineAndGoesOn) {
  {
    Engine engine(EngineConfig{0, false});
    EXPECT_EQ(half_of_even(3), 1);  // went on
    EXPECT_EQ(half_of_even(5), 2);
    EXPECT_EQ(half_of_even(4), 2);
    // Both 3 and 5 failed at the same place, so only the first is logged.
    ASSERT_EQ(engine.log().count(LogLevel::Error), 1u);
    const std::string& line = std::prev(engine.log().end())->text;
    EXPECT_NE(line.find("assert_test.cpp:"), std::string::npos) << line;
    EXPECT_NE(line.find(": assertion failed: x % 2 == 0 (likely cause: an odd number reached half_of_even)"),
              std::string::npos)
        << line;
  }
  Engine next(EngineConfig{0, false});
  half_of_even(7);
  EXPECT_EQ(next.log().count(LogLevel::Error), 1u);  // a new engine hears of it again
}
#else
TEST(Asserts, ADebugBuildStopsWithThePlaceTheConditionAndTheLikelyCause) {
  EXPECT_EQ(half_of_even(4), 2);
  // EXPECT_DEATH runs the call in a child process and matches its stderr against this regular
  // expression, so the test run itself survives.
  EXPECT_DEATH(
      half_of_even(3),
      "assert_test.cpp:[0-9]+: assertion failed: x % 2 == 0\n  likely cause: an odd number reached half_of_even");
}
#endif

}  // namespace
}  // namespace mm::test
