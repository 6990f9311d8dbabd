// The waypoint walker on small routes: the rider's step of 0.06 m at 3 m/s, advancing without
// moving inside 0.1 m, the overshoot, the half turn per step, the end of the route, the one
// warning of a rider without a route; the markers hidden in play and gathered by the manager;
// and the walking figure's score reaction to the robot.
#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "app/engine_setup.hpp"
#include "enemies/DamageManager.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/renderer.hpp"
#include "objectives/Waypoint.hpp"
#include "objectives/WaypointFigureScore.hpp"
#include "objectives/WaypointRider.hpp"
#include "state/ScoreCountStatics.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

constexpr double kStep = 0.02;  // s: one frame of this length runs one physics step

// Shared fixture: a test builds its scene with route() or load(), advances it with steps() or
// frames(), then reads the rider back through rider() and walker().
class WaypointWalker : public EngineTest {
 protected:
  // The score is static and would carry over from an earlier test, so each test starts it at 0.
  WaypointWalker() {
    register_all_types();
    engine.log().set_echo(false);
    ScoreCountStatics::PlayerScore = 0;
  }
  // The static pointer outlives this test's engine; clearing it keeps the next test from finding a
  // manager that belongs to a scene already gone.
  ~WaypointWalker() override { DamageManagerStatics::Instance = nullptr; }

  // A route "Waypoints" with markers at `points` and a rider at `rider` (with `fields`).
  Scene& route(const std::vector<glm::vec3>& points, glm::vec3 rider, const std::string& fields = "",
               float rider_yaw = 0.0f) {
    std::string markers;
    // The separator goes before each marker except the first, which keeps the JSON list valid for
    // one point as well as for many. Doubled braces are fmt's escape for a literal brace.
    for (std::size_t i = 0; i < points.size(); ++i)
      markers += fmt::format(R"({}{{"name": "P{}", "position": [{}, {}, {}], "components": [{{"type": "Waypoint"}}]}})",
                             i ? ", " : "", i, points[i].x, points[i].y, points[i].z);
    // `fields` is passed without a leading comma; one is added only when there is something to
    // append, so an empty string still gives valid JSON.
    return load(fmt::format(R"({{"objects": [{{"name": "Waypoints", "children": [{}]}},
        {{"name": "Rider", "position": [{}, {}, {}], "rotation": [0, {}, 0],
          "components": [{{"type": "WaypointRider"{}}}]}}]}})",
                            markers, rider.x, rider.y, rider.z, rider_yaw, fields.empty() ? "" : ", " + fields));
  }
  void steps(int n) { frames(n, kStep); }
  // Looked up afresh at each call, so a test that expects the rider to vanish holds its own Ref
  // instead.
  SceneObject* rider() { return engine.scene()->find_path("Rider"); }
  // Dereferences without a check: call it only while the rider exists.
  WaypointRider& walker() { return *rider()->get_component<WaypointRider>(); }
};

TEST_F(WaypointWalker, AtThreeMetresASecondTheRiderMovesSixCentimetresAPhysicsStep) {
  route({{0, 0, 10}, {5, 0, 10}}, {0, 0, 0});
  EXPECT_FLOAT_EQ(WaypointRider().movementSpeed, 3.0f) << "the speed a new rider has";
  // The expected place is computed from n and not from the previous reading, so an error that
  // builds up over the steps would show.
  for (int n = 1; n <= 5; ++n) {
    steps(1);
    EXPECT_NEAR(rider()->position().z, 0.06f * n, 1e-5f) << "after step " << n;
    EXPECT_NEAR(rider()->position().x, 0.0f, 1e-6f);
  }
  // After five steps the rider has walked 0.3 m of 10, so the first marker is still its target.
  EXPECT_EQ(walker().target_waypoint(), 0);
  EXPECT_EQ(walker().route(), engine.scene()->find("Waypoints"));
}

TEST_F(WaypointWalker, TheStepFollowsTheSpeedSettingAlongTheDirection) {
  route({{3, 0, 4}}, {0, 0, 0}, R"("movementSpeed": 5)");
  steps(2);
  // 5 m/s x 0.02 s = 0.1 m a step along (0.6, 0, 0.8)
  EXPECT_NEAR(glm::length(rider()->position() - glm::vec3(0.12f, 0, 0.16f)), 0.0f, 1e-5f);
}

// At 0.09 m the first marker is already inside the 0.1 m reach. The position is compared exactly,
// because a step that only advances must not add even a rounding error.
TEST_F(WaypointWalker, ARiderStartingWithinTenCentimetresAdvancesWithoutMoving) {
  route({{0, 0, 0.09f}, {0, 0, 10}}, {0, 0, 0});
  steps(1);
  EXPECT_EQ(walker().target_waypoint(), 1);
  EXPECT_EQ(rider()->position(), glm::vec3(0.0f)) << "no move in the step that reaches a marker";
  steps(1);
  EXPECT_NEAR(rider()->position().z, 0.06f, 1e-5f) << "then on toward child 1";
}

// The limit itself is outside the reach. The rider therefore moves, and although this leaves it
// 0.04 m from the marker, the target stays child 0 until the next step checks the distance again.
TEST_F(WaypointWalker, TenCentimetresAwayIsNotYetReached) {
  route({{0, 0, 0.1f}, {0, 0, 10}}, {0, 0, 0});
  steps(1);
  EXPECT_EQ(walker().target_waypoint(), 0);
  EXPECT_NEAR(rider()->position().z, 0.06f, 1e-5f);
}

TEST_F(WaypointWalker, TheRiderDestroysItselfAtTheLastChild) {
  route({{0, 0, 0.3f}, {0, 0, 0.6f}, {0, 0, 0.9f}}, {0, 0, 0});
  // The Ref turns false once the object is destroyed, which is what the loop and the last check
  // test.
  Ref<SceneObject> self = rider();
  int reached_last = -1;
  // 40 is only a bound that ends the loop if the rider never goes. From 0.54 it takes five more
  // moves to 0.84, in steps 12 to 16, and is then 0.06 m from the last child.
  for (int n = 1; n <= 40 && self; ++n) {
    steps(1);
    if (self && reached_last < 0 && walker().target_waypoint() == 2) reached_last = n;
  }
  EXPECT_FALSE(self) << "gone at the end of its route";
  // Steps of 0.06 m: at 0.24 after 4 steps, advancing to child 1 in the 5th; then 5 more to
  // 0.54 and the advance to child 2 in the 11th.
  EXPECT_EQ(reached_last, 11);
}

TEST_F(WaypointWalker, ARouteOfOneChildIsWalkedToItsEndAndTheRiderRemovesItself) {
  route({{0, 0, 1}}, {0, 0, 0});
  Ref<SceneObject> self = rider();
  steps(15);
  ASSERT_TRUE(self) << "0.9 m walked, 0.1 m short";
  EXPECT_NEAR(self->position().z, 0.9f, 1e-4f);
  steps(1);  // 0.96: inside 0.1, and the last child
  ASSERT_TRUE(self) << "destruction waits for the end of the frame";
  EXPECT_NEAR(self->position().z, 0.96f, 1e-4f);
  // One more frame after the rider has come within 0.04 m of the only child, the object is gone.
  steps(1);
  EXPECT_FALSE(self);
}

TEST_F(WaypointWalker, AStepLongerThanTheRestCarriesPastTheMarkerAndComesBack) {
  // 10 m/s: 0.2 m a step; the marker 0.12 m ahead is passed by 0.08 m, then reached.
  route({{0, 0, 0.12f}, {0, 0, -5}}, {0, 0, 0}, R"("movementSpeed": 10)");
  steps(1);
  EXPECT_NEAR(rider()->position().z, 0.2f, 1e-5f);
  EXPECT_EQ(walker().target_waypoint(), 0);
  // At 0.2 the marker lies 0.08 m behind the rider. The reach counts in either direction, so this
  // step advances to child 1 and does not move.
  steps(1);
  EXPECT_EQ(walker().target_waypoint(), 1);
  EXPECT_NEAR(rider()->position().z, 0.2f, 1e-5f);
}

TEST_F(WaypointWalker, TheRiderTurnsHalfWayTowardItsTravelDirectionEachStep) {
  route({{10, 0, 0}}, {0, 0, 0});  // facing +Z, walking along +X
  // The remaining angle halves at each step: from 90 degrees it falls to 45, 22.5, 11.25 and
  // 5.625, which gives these yaws. The direction stays +X throughout, because the rider walks
  // straight at the marker.
  const float expected[] = {45.0f, 67.5f, 78.75f, 84.375f};
  for (float e : expected) {
    steps(1);
    EXPECT_NEAR(yaw_degrees(*rider()), e, 0.01f);
  }
  EXPECT_NEAR(glm::length(rider()->up() - glm::vec3(0, 1, 0)), 0.0f, 1e-4f) << "world up stays up";
}

TEST_F(WaypointWalker, ARiderStandingOnItsTargetKeepsItsRotation) {
  route({{2, 0, 2}, {2, 0, 10}}, {2, 0, 2}, "", 120.0f);
  steps(1);
  EXPECT_EQ(walker().target_waypoint(), 1);
  EXPECT_NEAR(yaw_degrees(*rider()), 120.0f, 0.01f) << "a zero direction has no looking rotation";
  // Normalising a zero vector would give NaN, and that would spread into the quaternion; this
  // shows that the rotation was left alone.
  EXPECT_FALSE(std::isnan(rider()->rotation().w));
  // The next marker lies along +Z, which is yaw 0, so half of the 120 degrees remains.
  steps(1);
  EXPECT_NEAR(yaw_degrees(*rider()), 60.0f, 0.01f) << "then half way toward +Z";
}

TEST_F(WaypointWalker, OnlyTheActiveWaypointsObjectIsTheRoute) {
  // The two routes lie on opposite sides of the rider, so the sign of x tells which one it
  // follows. The active one is nested under "Level", and its child has no Waypoint component: the
  // rider walks children, whatever they carry.
  load(R"({"objects": [
      {"name": "Waypoints", "active": false, "children": [{"name": "Old", "position": [-10, 0, 0]}]},
      {"name": "Level", "children": [{"name": "Waypoints", "children": [{"name": "New", "position": [10, 0, 0]}]}]},
      {"name": "Rider", "components": [{"type": "WaypointRider"}]}]})");
  steps(1);
  EXPECT_EQ(walker().route(), engine.scene()->find_path("Level/Waypoints"));
  EXPECT_NEAR(rider()->position().x, 0.06f, 1e-5f);
}

// One scene without a usable route. `objects` is pasted in front of the rider's entry and so must
// end with a comma unless it is empty; `warning` is the text that has to appear in the log.
struct NoRouteCase {
  const char* name;
  const char* objects;
  const char* warning;
};

class RiderWithoutRoute : public WaypointWalker, public ::testing::WithParamInterface<NoRouteCase> {};

TEST_P(RiderWithoutRoute, StaysWhereItIsWithOneWarning) {
  const NoRouteCase& c = GetParam();
  load(
      std::string(R"({"objects": [)") + c.objects +
      R"({"name": "Rider", "position": [1, 0, 1], "rotation": [0, 30, 0], "components": [{"type": "WaypointRider"}]}]})");
  // Fifty steps would give fifty lines if the warning were repeated at each step.
  steps(50);
  ASSERT_TRUE(rider()) << c.name;
  EXPECT_EQ(rider()->position(), glm::vec3(1, 0, 1)) << c.name;
  EXPECT_NEAR(yaw_degrees(*rider()), 30.0f, 0.01f) << c.name;
  // The first count catches any warning the rider gives, the second checks that the single line
  // names the right reason.
  EXPECT_EQ(count_lines(LogLevel::Warning, "Rider: WaypointRider"), 1) << c.name;
  EXPECT_EQ(count_lines(LogLevel::Warning, c.warning), 1) << c.name;
}

// An inactive route and an absent one expect the same text, because the lookup sees active objects
// only.
INSTANTIATE_TEST_SUITE_P(
    WaypointWalker, RiderWithoutRoute,
    ::testing::Values(
        NoRouteCase{"no route", "", "no active object named \"Waypoints\""},
        NoRouteCase{"an inactive route", R"({"name": "Waypoints", "active": false, "children": [{"name": "P"}]},)",
                    "no active object named \"Waypoints\""},
        NoRouteCase{"a route without children", R"({"name": "Waypoints"},)", "Waypoints has no children"}));

// P2 is inactive and must be left out, while P3 lies outside "Waypoints" and must be included: the
// manager gathers by component over the scene, not by route.
TEST_F(WaypointWalker, MarkersHideTheirRendererInPlayAndTheManagerGathersTheLiveOnes) {
  load(R"({"objects": [
      {"name": "Manager", "components": [{"type": "WaypointManager"}]},
      {"name": "Waypoints", "children": [
        {"name": "P0", "components": [{"type": "Renderer", "mesh": {"shape": "box"}}, {"type": "Waypoint"}]},
        {"name": "P1", "components": [{"type": "Waypoint"}]},
        {"name": "P2", "active": false, "components": [{"type": "Waypoint"}]}]},
      {"name": "Elsewhere", "children": [{"name": "P3", "components": [{"type": "Waypoint"}]}]}]})");
  frames(1);
  EXPECT_FALSE(engine.scene()->find_path("Waypoints/P0")->get_component<Renderer>()->enabled());
  const auto& gathered = engine.scene()->find("Manager")->get_component<WaypointManager>()->Waypoints;
  std::vector<std::string> names;
  // An empty entry becomes "none", so that a failure prints a readable list instead of
  // dereferencing null.
  for (const auto& w : gathered) names.push_back(w ? w->object().name() : "none");
  EXPECT_EQ(names, (std::vector<std::string>{"P0", "P1", "P3"})) << "active ones, in scene order";
}

// A figure with its score reaction (its rider standing still, so the effect's place is exact), an enemy health whose
// death effect is "Boom", the robot and a bystander.
constexpr const char* kFigureScene = R"({"objects": [
    {"name": "Waypoints", "children": [{"name": "P0", "position": [0, 0, 50]}]},
    {"name": "Health", "components": [{"type": "DamageManager", "Effect": "Boom"}]},
    {"name": "Figure", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "WaypointRider", "movementSpeed": 0},
       {"type": "WaypointFigureScore"}]},
    {"name": "Robot", "tag": "Robot", "components": [{"type": "BoxCollider"}]},
    {"name": "Bystander", "tag": "Player", "components": [{"type": "BoxCollider"}]}]})";

// Fixture for the score reaction: it registers the "Boom" template, loads the figure's scene and
// runs one frame before the test body starts.
class WaypointFigure : public WaypointWalker {
 protected:
  WaypointFigure() {
    std::string error;
    EXPECT_FALSE(
        content.add_template("Boom", nlohmann::json::parse(R"({"name": "Boom", "tag": "Boom"})"), &error).empty())
        << error;
    load(kFigureScene);
    frames(1);
    figure = engine.scene()->find("Figure");
  }
  // Calls the trigger handler directly with the named object's collider, so the number and moment
  // of the touches do not depend on physics overlaps. The named object must exist and have a
  // collider.
  void touch(const char* who) {
    figure->get_component<WaypointFigureScore>()->on_trigger_enter(
        *engine.scene()->find(who)->get_component<Collider>());
  }
  // Counts effects by tag, since the template gives each spawned object the tag "Boom".
  std::size_t booms() { return engine.scene()->find_all_with_tag("Boom").size(); }
  Ref<SceneObject> figure;
};

TEST_F(WaypointFigure, TheRobotsTouchScoresAtOnceThenTheEffectAtThreeSecondsAndTheEndAtThreePointTwo) {
  touch("Bystander");
  EXPECT_EQ(ScoreCountStatics::PlayerScore, 0) << "only the robot counts";
  touch("Robot");
  EXPECT_EQ(ScoreCountStatics::PlayerScore, 500);
  // Times are written as seconds times 60 frames. The checks fall at frames 177, 183 and 195,
  // which is 2.95, 3.05 and 3.25 s, on either side of the effect at 3 s and after the end at 3.2
  // s.
  frames(2.95 * 60);
  EXPECT_EQ(booms(), 0u);
  const glm::vec3 there = figure->position();
  frames(0.1 * 60);
  ASSERT_EQ(booms(), 1u) << "the death effect at 3 s";
  EXPECT_NEAR(glm::length(engine.scene()->find_with_tag("Boom")->position() - there), 0.0f, 0.01f)
      << "where the figure stands";
  EXPECT_TRUE(figure) << "still there until 3.2 s";
  frames(0.2 * 60);
  EXPECT_FALSE(figure);
  EXPECT_EQ(ScoreCountStatics::PlayerScore, 500) << "nothing more at the end";
}

TEST_F(WaypointFigure, EachFurtherTouchBeforeTheEndScoresAgainAndStartsAnotherCountdown) {
  touch("Robot");
  // The second touch comes 1 s after the first, so its own effect would be due at 4 s, after the
  // first countdown has removed the figure at 3.2 s.
  frames(60);
  touch("Robot");
  EXPECT_EQ(ScoreCountStatics::PlayerScore, 1000);
  // 132 frames on top of the first 60 make 192, or 3.2 s.
  frames(2.1 * 60 + 6);
  EXPECT_EQ(booms(), 1u) << "the first countdown's effect";
  EXPECT_FALSE(figure) << "the first countdown ends the figure";
  // Runs on to 5.2 s, well past the 4 s at which a surviving second countdown would have made
  // another effect.
  frames(2 * 60);
  EXPECT_EQ(booms(), 1u) << "the second countdown ended with its figure";
  EXPECT_EQ(ScoreCountStatics::PlayerScore, 1000);
}

TEST_F(WaypointFigure, WithoutAnEnemyHealthTheFigureStillGoesWithoutAnEffect) {
  // The frame lets the destruction take place, and the static pointer is cleared as well, so that
  // the figure finds no manager by either way.
  engine.scene()->destroy(*engine.scene()->find("Health"));
  frames(1);
  DamageManagerStatics::Instance = nullptr;
  touch("Robot");
  frames(3.3 * 60);
  EXPECT_FALSE(figure);
  EXPECT_EQ(booms(), 0u);
  EXPECT_EQ(ScoreCountStatics::PlayerScore, 500);
}

}  // namespace
}  // namespace mm::test
