// The city district around the origin in the real play scene: blocks of varied height and
// colour, parks with trees that stand inside their own block and not in the streets, every
// street crossing on the navigation mesh, and every coin of every level out in the open where
// the player can reach it (not inside a building, on the streets' mesh).
#include <set>

#include "engine/nav/navigation.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/renderer.hpp"
#include "engine/store/store.hpp"
#include "play_setup.hpp"
#include "state/LevelHandlerImpossibleStatics.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

constexpr float kBlockHalf = 12.0f;  // m: half a block's side; the cells are 40 m apart

class City : public ::testing::Test {
 protected:
  City() : engine(EngineConfig{0, false}) {
    install_content(engine, MM_CONTENT_DIR);
    register_all_types();
    TypeRegistry::get().reset_statics();
    engine.log().set_echo(false);
    engine.set_store(store.get());
    install_test_systems(engine, "city");
  }
  ~City() override { LevelHandlerImpossibleStatics::levelNo1 = 0; }
  void play(int level) {
    LevelHandlerImpossibleStatics::levelNo1 = level;
    ASSERT_TRUE(engine.load_scene_now("GamePlay"));
    for (int i = 0; i < 2; ++i) engine.frame(1.0 / 60.0);
  }
  SceneObject& at(const std::string& path) {
    SceneObject* o = engine.scene()->find_path(path);
    if (!o) throw std::runtime_error("no " + path);
    return *o;
  }
  std::unique_ptr<Store> store = Store::in_memory();
  Engine engine;
};

TEST_F(City, BlocksOfVariedHeightAndColourParksOffTheStreetsAndEveryCrossingOnTheMesh) {
  play(0);
  std::set<int> heights;
  std::set<std::string> colours;
  const auto& blocks = at("CityBlocks/Blocks").children();
  for (SceneObject* b : blocks) {
    heights.insert(static_cast<int>(b->get_component<BoxCollider>()->size.y));
    colours.insert(b->get_component<Renderer>()->material().name);
  }
  EXPECT_GE(blocks.size(), 150u);
  EXPECT_GE(heights.size(), 4u) << "buildings of varied height";
  EXPECT_GE(colours.size(), 4u) << "buildings of varied colour";

  const auto& parks = at("CityBlocks/Parks").children();
  EXPECT_GE(parks.size(), 10u);
  for (SceneObject* park : parks) {
    SCOPED_TRACE(park->name());
    EXPECT_NE(park->find_child("Lawn"), nullptr);
    int trees = 0;
    for (SceneObject* part : park->children()) {
      if (part->name().rfind("Tree", 0) != 0) continue;
      ++trees;
      const glm::vec3 off = part->position() - park->position();
      EXPECT_LE(std::abs(off.x), kBlockHalf) << part->name() << " stands in the street";
      EXPECT_LE(std::abs(off.z), kBlockHalf) << part->name() << " stands in the street";
      const BoxCollider* trunk = part->get_component<BoxCollider>();
      ASSERT_NE(trunk, nullptr) << "a tree the player walks through";
      EXPECT_FALSE(trunk->isTrigger);
    }
    EXPECT_GE(trees, 3);
  }

  const NavMesh* mesh = navmesh_of(engine);
  ASSERT_NE(mesh, nullptr);
  for (int x = -260; x <= 260; x += 40)
    for (int z = -260; z <= 260; z += 40) {
      const glm::vec3 crossing(static_cast<float>(x), 0.0f, static_cast<float>(z));
      const std::optional<glm::vec3> p = mesh->nearest_point(crossing);
      ASSERT_TRUE(p.has_value()) << x << ", " << z;
      EXPECT_LT(glm::length(glm::vec2(p->x - crossing.x, p->z - crossing.z)), 0.5f)
          << "the crossing at " << x << ", " << z << " is off the streets' mesh";
    }
}

TEST_F(City, EveryCoinOfEveryLevelLiesInTheOpenOnTheStreets) {
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    LevelHandlerImpossibleStatics::levelNo1 = n;
    ASSERT_TRUE(engine.load_scene_now("GamePlay"));
    SceneObject& root = at("LevelSystems/Levels/Level" + std::to_string(n));
    // Every coin of the level, before the first physics step: one that overlaps a building
    // is taken (and gone) at once.
    std::vector<Ref<SceneObject>> all;
    std::vector<SceneObject*> open{&root};
    while (!open.empty()) {
      SceneObject* o = open.back();
      open.pop_back();
      if (o->tag() == "Coin") all.emplace_back(o);
      for (SceneObject* c : o->children()) open.push_back(c);
    }
    for (int i = 0; i < 2; ++i) engine.frame(1.0 / 60.0);
    const NavMesh* mesh = navmesh_of(engine);
    ASSERT_NE(mesh, nullptr);
    const PhysicsSystem& physics = *physics_of(engine);
    int coins = 0;
    for (const Ref<SceneObject>& ref : all) {
      ++coins;
      SceneObject* c = ref.get();
      ASSERT_NE(c, nullptr) << "a coin taken before the player came";
      SCOPED_TRACE(c->path());
      EXPECT_TRUE(c->active_in_hierarchy()) << "a coin taken before the player came";
      const glm::vec3 p = c->position();
      // Straight down from above the tallest roof: the first solid thing is the street.
      const std::optional<RaycastHit> hit = physics.raycast(p + glm::vec3(0, 60, 0), glm::vec3(0, -1, 0), 70.0f);
      ASSERT_TRUE(hit.has_value());
      EXPECT_EQ(hit->object->tag(), "Ground") << "under " << hit->object->path();
      const std::optional<glm::vec3> on = mesh->nearest_point(p);
      ASSERT_TRUE(on.has_value());
      EXPECT_LT(glm::length(glm::vec2(on->x - p.x, on->z - p.z)), 1.0f) << "off the streets";
    }
    EXPECT_GE(coins, 6);
  }
}

}  // namespace
}  // namespace mm::test
