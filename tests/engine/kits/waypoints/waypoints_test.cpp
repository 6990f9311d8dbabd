// WaypointPath and WaypointFollower: walking a route in order, stopping or looping, turning.
#include "engine/kits/waypoints/waypoint_path.hpp"
#include "engine/kits/waypoints/waypoints.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

// Writes down the markers it arrives at, with the game time of arrival.
class RecordingFollower : public WaypointFollower {
 public:
  // Grows together with at, so at[i] is the arrival time of reached[i]. A looping route adds the
  // same index again on each lap.
  std::vector<std::size_t> reached;
  std::vector<double> at;

 protected:
  // The base class calls this on arrival at a marker; recording here lets tests check order and
  // timing without watching every frame.
  void on_point_reached(std::size_t index) override {
    reached.push_back(index);
    at.push_back(time().time);
  }
};

class WaypointTest : public EngineTest {
 protected:
  WaypointTest() {
    register_waypoints_types();
    // WaypointFollower is named as the base, and the route scene sets path and speed on this type
    // just as on a plain follower.
    register_type<RecordingFollower, WaypointFollower>("RecordingFollower");
  }

  // Markers P0 (0,0,0), P1 (4,0,0), P2 (4,0,4); the walker starts 2 m behind P0, facing +Z.
  void load_route(bool loop) {
    load(std::string(R"({"objects": [
      {"name": "Route", "components": [{"type": "WaypointPath", "loop": )") +
         (loop ? "true" : "false") + R"(,
        "points": ["Route/P0", "Route/P1", "Route/P2"]}],
       "children": [{"name": "P0", "position": [0, 0, 0]}, {"name": "P1", "position": [4, 0, 0]},
                    {"name": "P2", "position": [4, 0, 4]}]},
      {"name": "Walker", "position": [0, 0, -2],
       "components": [{"type": "RecordingFollower", "path": "Route", "speed": 2}]}]})");
  }
  RecordingFollower& walker() { return get<RecordingFollower>("Walker"); }
  glm::vec3 position() { return engine.scene()->find_path("Walker")->position(); }
  // Adding 0.5 before the cast rounds to the nearest frame, so a product that lands just under a
  // whole number does not lose one: 10.5 s gives 630 frames.
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
};

TEST_F(WaypointTest, WalksTheMarkersInOrderAtItsSpeedAndStopsAtTheEnd) {
  load_route(false);
  seconds(2.0);  // 2 m to P0, then 1 s toward P1
  EXPECT_NEAR(glm::length(position() - glm::vec3(2, 0, 0)), 0.0f, 0.05f);
  EXPECT_GT(engine.scene()->find_path("Walker")->forward().x, 0.99f) << "faces its way along P0-P1";
  EXPECT_EQ(walker().target_index(), 1u);
  EXPECT_FALSE(walker().reached_end());

  seconds(4.0);
  EXPECT_EQ(walker().reached, (std::vector<std::size_t>{0, 1, 2}));
  // The legs are 2, 4 and 4 m long, which at 2 m/s take 1, 2 and 2 seconds, so arrivals add up to
  // 1, 3 and 5.
  const double due[] = {1.0, 3.0, 5.0};
  for (std::size_t i = 0; i < walker().at.size();
       ++i)  // Arrival is stamped with the frame's time: up to one physics step and one frame late.
    EXPECT_NEAR(walker().at[i], due[i], 0.04) << "marker " << i;
  EXPECT_TRUE(walker().reached_end());
  // Compared exactly on purpose: the walker must land on the marker, without overshooting or
  // stopping a fraction short.
  EXPECT_EQ(position(), glm::vec3(4, 0, 4)) << "stops exactly on the last marker";
  seconds(1.0);
  EXPECT_EQ(position(), glm::vec3(4, 0, 4));
  // Standing on the last marker for another second must not report it again.
  EXPECT_EQ(walker().reached.size(), 3u);
}

TEST_F(WaypointTest, ALoopingPathLeadsBackToTheFirstMarkerAndOn) {
  load_route(true);
  // The way back takes 5.66 / 2 = 2.83 s, so P0 comes at 7.83 and P1 at 9.83. P2 would be due at
  // 11.83, which leaves 10.5 well between two arrivals.
  seconds(10.5);  // P2 at 5 s, P0 again after sqrt(32) m, P1 2 s after that
  EXPECT_EQ(walker().reached, (std::vector<std::size_t>{0, 1, 2, 0, 1}));
  EXPECT_NEAR(walker().at[3], 5.0 + std::sqrt(32.0) / 2.0, 0.04);
  EXPECT_FALSE(walker().reached_end());
  EXPECT_EQ(walker().target_index(), 2u);
}

TEST_F(WaypointTest, TurnsTowardItsTravelDirectionAtItsTurnSpeed) {
  load_route(false);
  walker().turn_speed = 90.0f;
  seconds(1.5);  // at P0 after 1 s, then half a second of turning toward +X
  glm::vec3 f = engine.scene()->find_path("Walker")->forward();
  // 90 degrees per second for half a second gives 45. One frame turns 1.5 degrees, so the
  // tolerance covers an arrival that is a frame late.
  EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 45.0f, 2.5f);
  EXPECT_NEAR(position().x, 1.0f, 0.05f) << "it walks the route while it turns";
}

TEST_F(WaypointTest, AMarkerThatIsGoneIsPassedOver) {
  load_route(false);
  seconds(0.5);
  // The walker is still 1 m short of P0 here, so P1 vanishes before it becomes the target.
  engine.scene()->destroy(*engine.scene()->find_path("Route/P1"));
  seconds(5.0);
  // Indexes are those of the points list, so P2 is still reported as 2 after P1 is gone. The
  // direct way from P0 to P2 is 5.66 m, and the walk ends after about 3.8 s of the 5.5 run.
  EXPECT_EQ(walker().reached, (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(position(), glm::vec3(4, 0, 4));
  EXPECT_TRUE(walker().reached_end());
}

TEST_F(WaypointTest, RestartHeadsForTheFirstMarkerAgainFromWhereItStands) {
  load_route(false);
  seconds(6.0);
  ASSERT_TRUE(walker().reached_end());
  // Called by its operation name, so this also checks that Restart is registered under it.
  ASSERT_TRUE(invoke_operation(walker(), "Restart", {}));
  EXPECT_FALSE(walker().reached_end());
  seconds(1.0);
  // One second at 2 m/s from P2. A jump back to the start would show up as a much larger distance.
  EXPECT_NEAR(glm::length(position() - glm::vec3(4, 0, 4)), 2.0f, 0.05f);
  EXPECT_EQ(walker().target_index(), 0u);
}

TEST_F(WaypointTest, AFollowerWithoutAPathOrPointsStaysAndSaysWhy) {
  load(R"({"objects": [
    {"name": "Empty", "components": [{"type": "WaypointPath"}]},
    {"name": "Lost", "position": [1, 0, 1], "components": [{"type": "WaypointFollower"}]},
    {"name": "Idle", "position": [2, 0, 2], "components": [{"type": "WaypointFollower", "path": "Empty"}]}]})");
  // 60 frames run, yet two warnings are expected in all, so each follower may complain just once.
  seconds(1.0);
  EXPECT_EQ(engine.scene()->find_path("Lost")->position(), glm::vec3(1, 0, 1));
  EXPECT_EQ(engine.scene()->find_path("Idle")->position(), glm::vec3(2, 0, 2));
  EXPECT_TRUE(get<WaypointFollower>("Idle").reached_end()) << "an empty route is over at once";
  std::vector<std::string> warnings;
  for (auto it = engine.log().begin_since(0); it != engine.log().end(); ++it)
    if (it->level == LogLevel::Warning) warnings.push_back(it->text);
  // Asserted before indexing the list. The order below also expects Lost to warn before Idle, as
  // they stand in the scene.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("Lost: WaypointFollower has no path"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("Idle: WaypointFollower's path Empty has no points"), std::string::npos) << warnings[1];
}

}  // namespace
}  // namespace mm::test
