/*
 * Runs a navigation mesh and its agent inside a whole scene whose colliders supply the geometry.
 * The tests load a JSON yard, give the walker goals through its component, and read the outcome
 * from path queries, the object's position and the engine log. The tests that move or query the
 * agent run one frame before they do so. The mesh cache lives in a directory owned by the fixture,
 * so loading one yard twice shows first a build and then a cache read.
 */
#include <filesystem>

#include "engine/nav/navigation.hpp"
#include "engine/physics/physics.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

// A 60 x 60 ground, a wall across the middle with gaps at both ends, and a walled-off pen.
constexpr const char* kYard = R"({"settings": {"navmesh": {"cell_size": 0.3}}, "objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
  {"name": "Wall", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [40, 2, 1]}]},
  {"name": "Block", "position": [20, 2, 20], "components": [{"type": "BoxCollider", "size": [6, 4, 6]}]},
  {"name": "Pen", "children": [
    {"name": "N", "position": [-20, 1, 24], "components": [{"type": "BoxCollider", "size": [8, 2, 1]}]},
    {"name": "S", "position": [-20, 1, 16], "components": [{"type": "BoxCollider", "size": [8, 2, 1]}]},
    {"name": "E", "position": [-16, 1, 20], "components": [{"type": "BoxCollider", "size": [1, 2, 8]}]},
    {"name": "W", "position": [-24, 1, 20], "components": [{"type": "BoxCollider", "size": [1, 2, 8]}]}]},
  {"name": "Crate", "position": [5, 3, 5], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]},
  {"name": "Walker", "position": [0, 0, -10], "components": [
    {"type": "NavMeshAgent", "speed": 4, "stoppingDistance": 1}]}]})";

class SceneNav : public EngineTest {
 protected:
  SceneNav() {
    // The process id keeps test processes that run at the same time out of each other's cache. A
    // directory left behind under a reused id is removed first, or the first load could read a
    // mesh where a build is expected.
    cache = std::filesystem::temp_directory_path() / ("mm-navcache-" + std::to_string(::getpid()));
    std::filesystem::remove_all(cache);
    register_physics_types();
    register_nav_types();
    engine.add_system(std::make_unique<PhysicsSystem>());
    engine.add_system(std::make_unique<NavigationSystem>(cache));
  }
  ~SceneNav() override { std::filesystem::remove_all(cache); }
  bool logged(const std::string& part) {
    for (auto it = engine.log().begin_since(0); it != engine.log().end(); ++it)
      if (it->text.find(part) != std::string::npos) return true;
    return false;
  }
  NavMeshAgent& walker() { return get<NavMeshAgent>("Walker"); }
  std::filesystem::path cache;
};

TEST_F(SceneNav, ASceneThatAsksForAMeshGetsOneFromItsStaticCollidersAndCachesIt) {
  load(kYard);
  ASSERT_NE(navmesh_of(engine), nullptr);
  EXPECT_TRUE(logged("polygons, built in"));
  load(kYard);
  // The log still holds the first load's line, but that one says "built", so it cannot satisfy
  // this check.
  EXPECT_TRUE(logged("polygons, from cache in"));
  load(R"({"objects": [{"name": "Ground", "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]}]})");
  EXPECT_EQ(navmesh_of(engine), nullptr);  // this one asked for none
}

TEST_F(SceneNav, AnAgentWalksAroundTheWallAndStopsShortOfItsDestination) {
  load(kYard);
  frames(1);
  ASSERT_TRUE(walker().SetDestination({0, 0, 10}));
  // The straight line is 20 long. Round an end of the wall, at x = 20 or -20, it is about 2 *
  // sqrt(20² + 10²) = 44.7, so 25 tells the two apart.
  EXPECT_GT(walker().remaining_distance(), 25.0f);  // the way round the wall, not through it
  frames(60 * 20);
  glm::vec3 p = engine.scene()->find_path("Walker")->position();
  float left = glm::distance(glm::vec2(p.x, p.z), glm::vec2(0, 10));
  // The stopping distance is 1; the band allows 0.3 either way.
  EXPECT_LT(left, 1.3f);
  EXPECT_GT(left, 0.7f);
}

TEST_F(SceneNav, UnreachableAndOffMeshPointsAreNoPath) {
  load(kYard);
  frames(1);
  NavMeshPath path;
  EXPECT_TRUE(walker().CalculatePath({10, 0, 10}, path));
  EXPECT_FALSE(path.corners().empty());
  // In turn: inside the block, on ground closed in by the pen's four walls, and past the ground's
  // edge at x = 30.
  for (glm::vec3 target : {glm::vec3(20, 0, 20), glm::vec3(-20, 0, 20), glm::vec3(200, 0, 0)})
    EXPECT_FALSE(walker().CalculatePath(target, path)) << target.x << " " << target.z;
}

TEST_F(SceneNav, AgentsStandStillWhileTheTimeScaleIsZeroAndFollowTeleports) {
  load(kYard);
  frames(1);
  glm::vec3 start = engine.scene()->find_path("Walker")->position();  // on the mesh
  walker().SetDestination({10, 0, -10});
  engine.set_time_scale(0);
  frames(60);
  EXPECT_EQ(engine.scene()->find_path("Walker")->position(), start);
  engine.set_time_scale(1);
  // This puts the walker across the wall, 2 from its next goal. Stopping 1 short leaves it within
  // the 1.5 checked below.
  engine.scene()->find_path("Walker")->set_position({10, 0, 10});
  frames(1);
  walker().SetDestination({12, 0, 10});
  frames(120);
  EXPECT_LT(glm::distance(engine.scene()->find_path("Walker")->position(), glm::vec3(12, 0, 10)), 1.5f);
}

}  // namespace
}  // namespace mm::test
