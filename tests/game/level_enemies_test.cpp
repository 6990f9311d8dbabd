// The ten levels' enemy groups in the real play scene: what each level releases on accept
// (enough chasers to reach the goal, soldiers in range of the start, a group that grows with
// the level, everything on the streets' navigation mesh, every enemy with its health and
// slider), the soldiers' and chasers' bullets reaching the robot's collider, and a wanderer
// of a level that finds paths and walks.
#include <filesystem>

#include "app/engine_setup.hpp"
#include "enemies/AILook.hpp"
#include "enemies/ChasePlayer.hpp"
#include "enemies/DamageManager.hpp"
#include "enemies/EnemyHealthBar.hpp"
#include "enemies/MoveRandomly.hpp"
#include "enemies/SpawnerEnemy.hpp"
#include "engine/kits/weapons/damage.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/store/store.hpp"
#include "level/LoadLevel.hpp"
#include "objectives/ScoreCount.hpp"
#include "state/LevelHandlerImpossibleStatics.hpp"
#include "state/VehicleTransformControlStatics.hpp"
#include "test_support.hpp"
#include "transform/VehicleTransformControl.hpp"
#include "play_setup.hpp"

namespace mm::test {
namespace {

// Counts the hits its object is sent, and who fired them.
class HitProbe : public Behaviour {
 public:
  int from_soldiers = 0;
  int from_chasers = 0;
  int others = 0;
  // Sorts a hit by the components of the pack's owner. AILook is asked first, so an owner with
  // both components counts as a soldier. An owner that is empty or has neither goes to `others`,
  // which the bullet test requires to stay 0.
  void ApplyDamage(const DamagePack& pack) {
    SceneObject* owner = pack.owner.get();
    if (owner && owner->get_component<AILook>()) ++from_soldiers;
    else if (owner && owner->get_component<ChasePlayer>()) ++from_chasers;
    else ++others;
  }
  // Binds the method to the damage message; without this entry the probe would sit on the robot
  // and count nothing.
  static void describe(TypeBuilder<HitProbe>& t) { t.message(kApplyDamage, &HitProbe::ApplyDamage); }
};

// Works on the installed game content instead of a rig, so a change to a level's data can fail
// these tests without any change in code.
class LevelEnemies : public ::testing::Test {
 protected:
  // HitProbe is registered next to the game's types so that add_component can make it. The statics
  // are reset because they belong to the process and may hold values from an earlier test.
  LevelEnemies() : engine(EngineConfig{0, false}) {
    install_content(engine, MM_CONTENT_DIR);
    register_all_types();
    register_type<HitProbe, Behaviour>("HitProbe");
    TypeRegistry::get().reset_statics();
    engine.log().set_echo(false);
    engine.set_store(store.get());
    install_test_systems(engine, "level-enemies");
  }
  // The level number is static too. Setting it back here covers a test that a failed assertion
  // ended early.
  ~LevelEnemies() override { LevelHandlerImpossibleStatics::levelNo1 = 0; }

  // The play scene at level n, its objective accepted.
  void play(int n) {
    // The number has to be set before the load, since the level set-up picks its level from it.
    // Two frames then let LoadLevel publish its instance, and accepting releases the enemies.
    LevelHandlerImpossibleStatics::levelNo1 = n;
    ASSERT_TRUE(engine.load_scene_now("GamePlay"));
    frames(2);
    ASSERT_NE(LoadLevel::instance.get(), nullptr);
    LoadLevel::instance->LevelLoadingAccept();
    frames(1);
  }
  void frames(int n) {
    // A fixed step: 60 frames are one second of game time, whatever the machine's speed.
    for (int i = 0; i < n; ++i) engine.frame(1.0 / 60.0);
  }
  SceneObject& group(int n) {
    SceneObject* g = engine.scene()->find_path("LevelSystems/Levels/Level" + std::to_string(n) + "/Enemies");
    EXPECT_NE(g, nullptr);
    return *g;
  }

  // Declared before the engine, so it is built first and destroyed last; the engine is handed only
  // a plain pointer to it.
  std::unique_ptr<Store> store = Store::in_memory();
  Engine engine;
};

// The tally of one level's group by kind. total() includes the spawners, although they do not
// carry the Enemy tag.
struct Census {
  int chasers = 0, soldiers = 0, wanderers = 0, spawners = 0;
  int total() const { return chasers + soldiers + wanderers + spawners; }
};

TEST_F(LevelEnemies, EveryLevelReleasesAGrowingGroupOnTheStreetsThatCanMeetItsGoal) {
  int last_total = 0;
  Census first;
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    play(n);
    SceneObject& g = group(n);
    ASSERT_TRUE(g.active_in_hierarchy());
    const NavMesh* mesh = navmesh_of(engine);
    ASSERT_NE(mesh, nullptr) << "the play scene builds the streets' navigation mesh";
    Census c;
    int soldiers_in_range = 0;
    for (SceneObject* e : g.children()) {
      SCOPED_TRACE(e->name());
      const glm::vec3 p = e->position();
      // nearest_point gives no value when the mesh has nothing near enough, which here means an
      // enemy off the streets.
      EXPECT_TRUE(mesh->nearest_point(p).has_value()) << "not on a street: " << p.x << ", " << p.z;
      EXPECT_LT(glm::length(p), 130.0f) << "far from the level's start";
      // A spawner is counted and then skipped, because the tag, health and slider checks below
      // apply to enemies only.
      if (e->get_component<SpawnerEnemy>()) {
        ++c.spawners;
        continue;
      }
      EXPECT_EQ(e->tag(), "Enemy");
      const DamageManager* health = e->get_component<DamageManager>();
      ASSERT_NE(health, nullptr) << "an enemy without its health";
      EXPECT_NE(health->healthbar.get(), nullptr);
      EXPECT_FALSE(health->Effect.empty());
      // The kinds are tested independently, so an enemy with two of these components would be
      // counted twice; the comparison with the tagged objects below would then no longer add up.
      if (e->get_component<ChasePlayer>()) ++c.chasers;
      if (e->get_component<MoveRandomly>()) ++c.wanderers;
      if (const AILook* aim = e->get_component<AILook>()) {
        ++c.soldiers;
        // Measured from the world origin, taken as the level's start, against each soldier's own
        // Distance.
        if (glm::length(p) < aim->Distance) ++soldiers_in_range;
      }
    }
    const int goal = ScoreCount::Instance->RequiredScore;
    // Reckons 500 points for each chaser: a goal of 2500, for example, needs at least five.
    EXPECT_GE(c.chasers * 500, goal) << "the robot's touch alone must be able to meet the goal";
    EXPECT_GE(soldiers_in_range, 2) << "a player who stands still must lose";
    EXPECT_GE(c.total(), last_total) << "a level has no fewer enemies than the one before";
    // Ties the tally to the scene: an Enemy outside this group, such as one from another level's
    // group left active, would raise the tagged count.
    EXPECT_EQ(static_cast<int>(engine.scene()->find_all_with_tag("Enemy").size()), c.total() - c.spawners);
    last_total = c.total();
    // Level 1 is kept for the comparison at level 10, which needs more than twice its total: 8
    // enemies would call for at least 17.
    if (n == 1) {
      first = c;
      EXPECT_EQ(c.wanderers + c.spawners, 0) << "level 1 is soldiers and chasers";
    }
    if (n == 10) {
      EXPECT_GT(c.total(), first.total() * 2);
      EXPECT_GT(c.soldiers, first.soldiers);
      EXPECT_GE(c.spawners, 2);
      EXPECT_GE(c.wanderers, 2);
    }
  }
}

TEST_F(LevelEnemies, SoldiersAndChasersBulletsReachTheRobotsCollider) {
  play(1);
  // The probe has to sit on the object that the bullets' damage message is sent to, which is this
  // player object.
  SceneObject* robot = VehicleTransformControl::Instance->ThirdPesonPlayer.get();
  ASSERT_NE(robot, nullptr);
  HitProbe& probe = robot->add_component<HitProbe>();
  // Six seconds, time for several soldier shots and for chasers to come close enough to fire.
  frames(6 * 60);
  EXPECT_GT(probe.from_soldiers, 5);
  EXPECT_GT(probe.from_chasers, 0);
  EXPECT_EQ(probe.others, 0);
}

TEST_F(LevelEnemies, AWandererOfALevelFindsPathsOnTheStreetsAndWalks) {
  // Level 1 has no wanderers, so a later level is needed.
  play(4);
  SceneObject* w = group(4).find_child("Wanderer1");
  ASSERT_NE(w, nullptr);
  MoveRandomly* m = w->get_component<MoveRandomly>();
  ASSERT_NE(m, nullptr);
  const glm::vec3 from = w->position();
  frames(8 * 60);
  EXPECT_TRUE(m->validPath);
  // The straight distance from the starting point after 8 s, not the length of the path walked.
  EXPECT_GT(glm::length(w->position() - from), 5.0f);
  EXPECT_TRUE(navmesh_of(engine)->nearest_point(w->position()).has_value()) << "walked off the streets";
}

}  // namespace
}  // namespace mm::test
