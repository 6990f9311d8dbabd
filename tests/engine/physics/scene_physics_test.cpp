/*
 * Tests physics as a scene sees it: objects are loaded from JSON, frames are run, and the results
 * are read from object positions, rays and the callbacks that a small recording behaviour
 * receives. The fixture registers the component types and adds the physics system before a scene
 * is loaded. Tests that move an object run frames before they look, while turning a collider on or
 * off is expected to count at once. The later tests feed bad triangle lists to mesh colliders,
 * both from a file and from code.
 */
#include "engine/physics/physics.hpp"

#include "test_support.hpp"

namespace mm::test {
namespace {

// Counts what the physics step reports to its object.
class Reporter : public Behaviour {
 public:
  // Names are kept in order of arrival and never cleared, so a repeated report shows up as a
  // repeated name.
  std::vector<std::string> triggers;
  std::vector<std::string> collisions;
  void on_trigger_enter(Collider& other) override { triggers.push_back(other.object().name()); }
  void on_collision_enter(const Collision& c) override { collisions.push_back(c.other->name()); }
};

class ScenePhysics : public EngineTest {
 protected:
  ScenePhysics() {
    register_physics_types();
    // Registered by name so that the scene texts can attach it like a built-in component.
    register_type<Reporter, Behaviour>("Reporter");
    engine.add_system(std::make_unique<PhysicsSystem>());
  }
  PhysicsSystem& physics() { return *physics_of(engine); }
  // Runs one frame of exactly one physics step at a time and returns how many it took until a step
  // had no trigger entries, or -1 if ten were not enough.
  int frames_until_entries_clear() {
    for (int i = 1; i <= 10; ++i) {
      frames(1, Time::kFixedStep);
      if (physics().last_trigger_entries().empty()) return i;
    }
    return -1;
  }
};

constexpr const char* kGround = R"({"name": "Ground", "position": [0, -0.5, 0],
  "components": [{"type": "BoxCollider", "size": [40, 1, 40]}, {"type": "Reporter"}]})";

TEST_F(ScenePhysics, ABodyFallsAndComesToRestOnTheGround) {
  load(std::string(R"({"objects": [)") + kGround + R"(,
    {"name": "Crate", "position": [0, 5, 0], "components": [
      {"type": "Rigidbody", "mass": 10}, {"type": "BoxCollider"}, {"type": "Reporter"}]}]})");
  frames(180);
  SceneObject& crate = *engine.scene()->find_path("Crate");
  EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);
  EXPECT_LT(glm::length(crate.get_component<Rigidbody>()->velocity()), 0.05f);
  // The landing was reported to both objects, once.
  EXPECT_EQ(get<Reporter>("Crate").collisions, std::vector<std::string>{"Ground"});
  // The crate rests here for the remaining frames, so a list of one name also shows that lasting
  // contact is not reported again.
  EXPECT_EQ(get<Reporter>("Ground").collisions, std::vector<std::string>{"Crate"});
}

TEST_F(ScenePhysics, ATriggerEntryReachesBothObjectsOncePerOverlap) {
  load(std::string(R"({"objects": [)") + kGround + R"(,
    {"name": "Coin", "position": [0, 1, 0], "components": [
      {"type": "SphereCollider", "radius": 1, "isTrigger": true}, {"type": "Reporter"}]},
    {"name": "Player", "position": [10, 1, 0], "components": [
      {"type": "Rigidbody", "mass": 80, "useGravity": false, "isKinematic": true},
      {"type": "CapsuleCollider"}, {"type": "Reporter"}]}]})");
  SceneObject& player = *engine.scene()->find_path("Player");
  frames(5);
  // The player is kinematic and without gravity, so it stays where it is put, and only these moves
  // start or end an overlap.
  player.set_position({0, 1, 0});  // code moves it into the coin
  frames(60);
  // The coin's sphere reaches from y 0 to 2 and so touches the ground's top, which is why the
  // ground is listed first. The player stays inside for 60 frames and is still listed once.
  EXPECT_EQ(get<Reporter>("Coin").triggers, (std::vector<std::string>{"Ground", "Player"}));
  EXPECT_EQ(get<Reporter>("Player").triggers, std::vector<std::string>{"Coin"});
  player.set_position({10, 1, 0});
  // The frames spent outside let the overlap end; only then does coming back count as a new entry.
  frames(5);
  player.set_position({0, 1, 0});
  frames(5);
  EXPECT_EQ(get<Reporter>("Player").triggers, (std::vector<std::string>{"Coin", "Coin"}));
}

TEST_F(ScenePhysics, TheLastStepsTriggerEntriesAreKeptUntilTheNextStep) {
  load(std::string(R"({"objects": [)") + kGround + R"(,
    {"name": "Coin", "position": [0, 3, 0], "components": [
      {"type": "SphereCollider", "radius": 1, "isTrigger": true}, {"type": "Reporter"}]},
    {"name": "Player", "position": [10, 3, 0], "components": [
      {"type": "Rigidbody", "mass": 80, "useGravity": false, "isKinematic": true},
      {"type": "CapsuleCollider"}, {"type": "Reporter"}]}]})");
  // Each frame is exactly one fixed step long, so frames and steps can be counted as one. The coin
  // hangs at y 3 with radius 1, clear of the ground, so there is no entry until the player
  // arrives.
  frames(5, Time::kFixedStep);
  EXPECT_EQ(physics().reported_steps(), 5u);
  EXPECT_TRUE(physics().last_trigger_entries().empty());
  engine.scene()->find_path("Player")->set_position({0, 3, 0});
  frames(1, Time::kFixedStep);
  const auto& entries = physics().last_trigger_entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].trigger->object().name(), "Coin");
  EXPECT_EQ(entries[0].other->object().name(), "Player");
  // A frame without a physics step keeps the list; a collider destroyed since reads as none.
  engine.scene()->destroy(*engine.scene()->find_path("Player"));
  // A frame of zero length runs no step, so the list must survive it, while the handle to the
  // destroyed player's collider turns null instead of dangling.
  frames(1, 0.0);
  ASSERT_EQ(physics().last_trigger_entries().size(), 1u);
  EXPECT_EQ(physics().last_trigger_entries()[0].other.get(), nullptr);
  EXPECT_NE(physics().last_trigger_entries()[0].trigger.get(), nullptr);
  EXPECT_EQ(frames_until_entries_clear(), 1) << "the next step has no entry and replaces the list";
}

TEST_F(ScenePhysics, AnInactiveOrDisabledColliderNeitherTriggersNorBlocks) {
  load(std::string(R"({"objects": [)") + kGround + R"(,
    {"name": "Coin", "position": [0, 1, 0], "active": false, "components": [
      {"type": "SphereCollider", "radius": 1, "isTrigger": true}, {"type": "Reporter"}]},
    {"name": "Crate", "position": [3, 2, 0], "components": [
      {"type": "Rigidbody", "mass": 10}, {"type": "BoxCollider"}]}]})");
  // Disabled before any frame runs, so the ground never gets to hold the crate.
  engine.scene()->find_path("Ground")->get_component<BoxCollider>()->set_enabled(false);
  frames(60);
  EXPECT_LT(engine.scene()->find_path("Crate")->position().y, -2.0f);  // fell through the ground
  // The ray goes down at x = 0 to y = -15, past the inactive coin and through the disabled ground.
  // The crate falls at x = 3, out of its way.
  EXPECT_FALSE(physics().raycast({0, 5, 0}, {0, -1, 0}, 20));
  engine.scene()->find_path("Coin")->set_active(true);
  frames(5);
  // In the same position, the coin of the trigger entry test does report the ground, so the empty
  // list comes from the ground being disabled.
  EXPECT_TRUE(get<Reporter>("Coin").triggers.empty());  // the disabled ground is not overlapped
}

TEST_F(ScenePhysics, RaysHitTheNearestSolidColliderAndFollowTeleportedStaticOnes) {
  load(std::string(R"({"objects": [)") + kGround + R"(,
    {"name": "Zone", "position": [0, 3, 0], "components": [{"type": "BoxCollider", "size": [4, 1, 4], "isTrigger": true}]},
    {"name": "Shelf", "position": [0, 2, 0], "components": [{"type": "BoxCollider", "size": [2, 0.2, 2]}]}]})");
  frames(1);
  auto hit = physics().raycast({0, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Shelf");  // through the trigger
  // The shelf is 0.2 thick and centred at y = 2, so its top is at 2.1. The zone above it, from 2.5
  // to 3.5, is a trigger and must not stop the ray.
  EXPECT_NEAR(hit->point.y, 2.1f, 1e-3f);
  // The shelf now covers x 4 to 6, which leaves only the ground under the ray.
  engine.scene()->find_path("Shelf")->set_position({5, 2, 0});
  frames(1);
  hit = physics().raycast({0, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Ground");
}

TEST_F(ScenePhysics, BodiesLeavingAndComingBackKeepTheOthersInTheWorld) {
  // Six shelves, one above the other; most leave and come back in turns, so the collider
  // list closes its gaps several times while the ones still there must keep following moves.
  std::string scene = R"({"objects": [)";
  // Shelf i is at y = 2i + 1, so they stand at 1, 3, 5, 7, 9 and 11, and the highest one still in
  // the world is what a ray from above finds.
  for (int i = 0; i < 6; ++i)
    scene += std::string(i ? "," : "") + R"({"name": "Shelf)" + std::to_string(i) + R"(", "position": [0, )" +
             std::to_string(2 * i + 1) + R"(, 0], "components": [{"type": "BoxCollider", "size": [1, 0.2, 1]}]})";
  load(scene + "]}");
  frames(1);
  auto shelf = [&](int i) { return engine.scene()->find_path("Shelf" + std::to_string(i)); };
  // Names the first collider below y = 20 at the centre, or gives an empty string if the ray meets
  // nothing.
  auto top_hit = [&]() -> std::string {
    auto hit = physics().raycast({0, 20, 0}, {0, -1, 0}, 30);
    return hit ? hit->object->name() : "";
  };
  ASSERT_EQ(physics().body_count(), 6u);
  // Removed from the end and then from the middle, leaving 0 and 2. No frame runs before the
  // checks, so the bodies must leave the world straight away.
  for (int i : {5, 4, 3, 1}) shelf(i)->get_component<BoxCollider>()->set_enabled(false);
  EXPECT_EQ(physics().body_count(), 2u);
  EXPECT_EQ(top_hit(), "Shelf2");
  // Shelf 2 goes aside to x = 5, which uncovers shelf 0.
  shelf(2)->set_position({5, 3, 0});  // a teleported body must still be synced
  frames(1);
  EXPECT_EQ(top_hit(), "Shelf0");
  shelf(4)->get_component<BoxCollider>()->set_enabled(true);
  // One comes in as another goes, so the count stays at 2 although the members change: now 2, off
  // to the side, and 4, at the centre.
  shelf(0)->get_component<BoxCollider>()->set_enabled(false);
  EXPECT_EQ(physics().body_count(), 2u);
  EXPECT_EQ(top_hit(), "Shelf4");
  shelf(4)->set_position({-5, 9, 0});
  frames(1);
  // Both remaining shelves are off to a side now. A body that had stopped following its object
  // would still be hit here.
  EXPECT_EQ(top_hit(), "");
  shelf(2)->set_position({0, 3, 0});
  frames(1);
  EXPECT_EQ(top_hit(), "Shelf2");
  EXPECT_EQ(physics().raycast({-5, 20, 0}, {0, -1, 0}, 30)->object->name(), "Shelf4");
}

TEST_F(ScenePhysics, NothingMovesWhileTheTimeScaleIsZero) {
  load(std::string(R"({"objects": [)") + kGround + R"(,
    {"name": "Crate", "position": [0, 5, 0], "components": [{"type": "Rigidbody", "mass": 10}, {"type": "BoxCollider"}]}]})");
  // Lets the crate pick up speed first, so the pause has to stop a body that is already falling.
  frames(10);
  float y = engine.scene()->find_path("Crate")->position().y;
  engine.set_time_scale(0);
  frames(60);
  EXPECT_FLOAT_EQ(engine.scene()->find_path("Crate")->position().y, y);
}

}  // namespace
}  // namespace mm::test

namespace mm::test {
namespace {

constexpr const char* kMeshFloor = R"({"name": "Floor", "components": [{"type": "MeshCollider",
  "vertices": [[-5, 0, -5], [5, 0, -5], [5, 0, 5], [-5, 0, 5]], "triangles": [0, 1, 2, 0, 2, 3]}]})";

TEST_F(ScenePhysics, AMeshColliderIsSolidWhereItsTrianglesAre) {
  load(std::string(R"({"objects": [)") + kMeshFloor + "]}");
  frames(1);
  // The point x = z = 1 lies on the diagonal shared by the two triangles, so the ray must not slip
  // through the seam.
  auto hit = physics().raycast({1, 10, 1}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Floor");
  EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
  EXPECT_FALSE(physics().raycast({8, 10, 1}, {0, -1, 0}, 20));  // beyond its edge
}

struct BadTriangles {
  const char* triangles;
  // The end of the error text, from the faulty entry on; the test puts the file, object and
  // component in front.
  const char* message;
};
// ScenePhysics already is a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class BadMeshFiles : public ScenePhysics, public ::testing::WithParamInterface<BadTriangles> {};

TEST_P(BadMeshFiles, AreRefusedWithTheObjectAndTheEntry) {
  // The mesh has three vertices, so the indices allowed are 0 to 2. The entry named in the message
  // is the position in the list, counted from 0.
  std::string error = load_error(std::string(R"({"objects": [{"name": "Floor", "components": [{"type": "MeshCollider",
    "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": )") +
                                 GetParam().triangles + "}]}]}");
  EXPECT_NE(
      error.find(std::string("test.json: object 'Floor': MeshCollider: created(): triangles: ") + GetParam().message),
      std::string::npos)
      << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadMeshFiles,
    ::testing::Values(BadTriangles{"[0, -1, 2]", "entry 1 is -1; expected a vertex index from 0 to 2"},
                      BadTriangles{"[0, 1, 3]", "entry 2 is 3; expected a vertex index from 0 to 2"},
                      BadTriangles{"[0, 1, 2, 0]", "4 indices; expected three per triangle"}));

#ifdef NDEBUG
TEST_F(ScenePhysics, ATriangleWithABadIndexSetInCodeIsLeftOutAndReported) {
  load(std::string(R"({"objects": [)") + kMeshFloor + "]}");
  auto& mesh = *engine.scene()->find_path("Floor")->get_component<MeshCollider>();
  // The floor has vertices 0 to 3. The second triangle has -1 and the third has 9, so each is
  // dropped whole and the first is kept, but the two together give a single log entry.
  mesh.triangles = {0, 1, 2, 0, -1, 3, 2, 3, 9};
  EXPECT_EQ(mesh.checked_indices(), (std::vector<std::uint32_t>{0, 1, 2}));
  ASSERT_EQ(engine.log().count(LogLevel::Error), 1u);  // once per place, however often it happens
  // The error is the newest entry in the log, and the count asserted above makes sure that there
  // is one to look at.
  EXPECT_NE(
      std::prev(engine.log().end())->text.find("MeshCollider.triangles on Floor has an index that names no vertex"),
      std::string::npos)
      << std::prev(engine.log().end())->text;
}
#else
TEST_F(ScenePhysics, ATriangleWithABadIndexSetInCodeStopsADebugBuild) {
  load(std::string(R"({"objects": [)") + kMeshFloor + "]}");
  auto& mesh = *engine.scene()->find_path("Floor")->get_component<MeshCollider>();
  mesh.triangles = {0, 1, 2, 0, -1, 3};
  // The statement runs in a child process, so the stop ends only that one; the text is matched as
  // a pattern against what the child writes to stderr.
  EXPECT_DEATH(mesh.checked_indices(), "MeshCollider.triangles on Floor has an index that names no vertex");
}
#endif

}  // namespace
}  // namespace mm::test
