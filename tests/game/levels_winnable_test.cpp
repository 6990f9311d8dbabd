// Every one of the ten levels can be won in its time by a fair player, in the real play scene:
// the objective accepted, the level's coin trail walked through, then one enemy after another
// (the soldiers that drain the bar first) approached at a person's pace and shot at the form's
// real rate of fire with half the shots hitting, each hit an "ApplyDamage" as a bullet sends,
// until the level-complete panel comes, with health left, before the level's time is up.
#include <algorithm>
#include <limits>

#include "enemies/AILook.hpp"
#include "enemies/DamageManager.hpp"
#include "enemies/HealthBar.hpp"
#include "engine/kits/weapons/damage.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/physics/physics.hpp"
#include "engine/kits/weapons/weapon_launcher.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/widgets.hpp"
#include "level/GamePlayHandlerCity.hpp"
#include "level/LoadLevel.hpp"
#include "objectives/LevelGoal.hpp"
#include "objectives/Objective.hpp"
#include "objectives/ScoreCount.hpp"
#include "objectives/TimeRequiredScript.hpp"
#include "play_setup.hpp"
#include "state/LevelHandlerImpossibleStatics.hpp"
#include "test_support.hpp"
#include "transform/VehicleTransformControl.hpp"

namespace mm::test {
namespace {

constexpr double kStep = 1.0 / 30.0;    // s per frame
constexpr float kWalk = 4.0f;           // m/s: the robot on foot
constexpr float kDrive = 10.0f;         // m/s: car, bus and helicopter through the streets
constexpr float kEngage = 30.0f;        // m: close enough to fire (the guns aim to 45 m)
constexpr float kHitShare = 0.5f;       // of the shots fired that hit
constexpr float kBulletDamage = 25.0f;  // the player's bullet

struct LevelCase {
  int level;
  const char* form;  // the form the level is played in
};

class LevelsWinnable : public ::testing::TestWithParam<LevelCase> {
 protected:
  LevelsWinnable() : engine(EngineConfig{0, false}) {
    install_content(engine, MM_CONTENT_DIR);
    register_all_types();
    TypeRegistry::get().reset_statics();
    engine.log().set_echo(false);
    engine.set_store(store.get());
    install_test_systems(engine, "levels-winnable");
  }
  ~LevelsWinnable() override { LevelHandlerImpossibleStatics::levelNo1 = 0; }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kStep);
  }
  Scene& scene() { return *engine.scene(); }

  // The object that moves for the player now: the active vehicle, else the robot's body.
  SceneObject* body() {
    VehicleTransformControl& c = *VehicleTransformControl::Instance;
    for (const Ref<SceneObject>* v : {&c.Car, &c.Bus, &c.Hellicopter})
      if (SceneObject* o = v->get(); o && o->active_in_hierarchy()) return o;
    SceneObject* robot = c.ThirdPesonPlayer.get();
    return robot && robot->active_in_hierarchy() ? robot : nullptr;
  }
  // Shots per second of the form's guns (its missiles left aside).
  static float fire_rate(const SceneObject& form) {
    float rate = 0.0f;
    if (const WeaponLauncher* l = form.get_component<WeaponLauncher>(); l && l->projectile.name() == "PlayerBullet")
      rate += l->fire_rate;
    for (const SceneObject* c : form.children()) rate += fire_rate(*c);
    return rate;
  }
  // The enemy a fair player goes for: the nearest soldier within its aim (it drains the bar),
  // else the nearest enemy.
  SceneObject* next_target(const glm::vec3& from) {
    SceneObject* best = nullptr;
    float best_d = std::numeric_limits<float>::max();
    bool best_soldier = false;
    for (SceneObject* e : scene().find_all_with_tag("Enemy")) {
      if (!e->get_component<DamageManager>()) continue;
      const float d = glm::length(e->position() - from);
      const AILook* aim = e->get_component<AILook>();
      const bool soldier = aim && d < aim->Distance;
      if ((soldier && !best_soldier) || (soldier == best_soldier && d < best_d)) {
        best = e;
        best_d = d;
        best_soldier = soldier;
      }
    }
    return best;
  }
  // Whether a building, tree or the ground stands between the form's guns and the target:
  // only static solid colliders block the view; bodies (enemies, the form) and triggers do not.
  bool view_blocked(const SceneObject& form, const SceneObject& target) {
    const PhysicsSystem& physics = *physics_of(engine);
    glm::vec3 from = form.position() + glm::vec3(0, 1.5f, 0);
    const glm::vec3 to = target.position() + glm::vec3(0, 1.0f, 0);
    for (int i = 0; i < 16; ++i) {
      const float left = glm::length(to - from);
      if (left < 0.1f) return false;
      const glm::vec3 dir = (to - from) / left;
      const std::optional<RaycastHit> hit = physics.raycast(from, dir, left);
      if (!hit || !hit->object) return false;
      const Collider* c = hit->collider.get();
      if (c && !c->isTrigger && !c->attached_rigidbody()) return true;
      from = hit->point + dir * 0.05f;
    }
    return false;
  }
  bool complete() {
    const SceneObject* panel = GamePlayHandlerCity::Instance->levelCompletePanel.get();
    return panel && panel->active_in_hierarchy();
  }

  std::unique_ptr<Store> store = Store::in_memory();
  Engine engine;
};

TEST_P(LevelsWinnable, AFairPlayerCollectsTheCoinsAndMeetsTheGoalInTime) {
  const LevelCase& lc = GetParam();
  LevelHandlerImpossibleStatics::levelNo1 = lc.level;
  ASSERT_TRUE(engine.load_scene_now("GamePlay"));
  store->set_int("count1", lc.level - 1);  // this level was opened by the one before
  frames(60);                              // the objective panel shows its goal at 1.5 s
  const std::string root = "LevelSystems/Levels/Level" + std::to_string(lc.level);
  SceneObject* level = scene().find_path(root);
  ASSERT_NE(level, nullptr);
  const LevelGoal* goal = level->get_component<LevelGoal>();
  ASSERT_NE(goal, nullptr) << "the level's root carries its goal";
  ASSERT_GT(goal->TimeLimit, 0.0f);
  EXPECT_EQ(ScoreCount::Instance->RequiredScore, goal->RequiredScore);
  ASSERT_TRUE(invoke_operation(*scene().find_path("LevelPanels/ObjectivePanel")->get_component<Objective>(),
                               &Objective::Accept));

  // The coin trail, on foot, before the level's vehicle comes.
  SceneObject& robot = *VehicleTransformControl::Instance->ThirdPesonPlayer;
  std::vector<SceneObject*> coins;
  for (SceneObject* c : scene().find_all_with_tag("Coin"))
    if (c->name().rfind("TrailCoin", 0) == 0 && c->parent() && c->parent()->parent() == level) coins.push_back(c);
  ASSERT_GE(coins.size(), 5u) << "every level has its trail of coins";
  for (SceneObject* c : coins) {
    robot.set_position(c->position() - glm::vec3(0, 1, 0));
    frames(1);
  }
  frames(2);
  EXPECT_EQ(static_cast<int>(store->get_float("Coins") + 0.5f), 10 * static_cast<int>(coins.size()))
      << "each coin of the trail paid once";

  // The level's vehicle, if any, takes over within a few seconds.
  SceneObject* form = body();
  for (int i = 0; i < 30 * 6 && form && form->name() != lc.form; ++i, form = body()) frames(1);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->name(), lc.form);
  const Image& health = *HealthBar::Instance->HBar;
  const TimeRequiredScript& timer = *TimeRequiredScript::instance;
  const NavMesh* mesh = navmesh_of(engine);
  ASSERT_NE(mesh, nullptr);
  const SceneObject* heli = VehicleTransformControl::Instance->Hellicopter.get();
  int kills = 0;
  float hits_due = 0.0f;  // hits earned by firing and not yet landed
  while (!complete() && timer.time2 < goal->TimeLimit && health.fill() > 0.0f) {
    SceneObject* me = body();
    if (!me) {
      frames(1);
      continue;
    }
    SceneObject* target = next_target(me->position());
    if (!target) {
      frames(1);
      continue;
    }
    glm::vec3 to = target->position() - me->position();
    to.y = 0.0f;
    const float d = glm::length(to);
    if (d > kEngage || view_blocked(*me, *target)) {
      // Along the streets: toward the next corner of the navigation mesh's path (the
      // helicopter flies straight over the roofs).
      glm::vec3 step_to = target->position();
      NavPath path;
      if (me != heli && mesh->find_path(me->position(), target->position(), path))
        for (std::size_t i = 1; i < path.corners.size(); ++i) {
          const glm::vec3 c = path.corners[i] - me->position();
          if (glm::length(glm::vec2(c.x, c.z)) > 0.5f) {
            step_to = path.corners[i];
            break;
          }
        }
      glm::vec3 way = step_to - me->position();
      way.y = 0.0f;
      const float left = glm::length(way);
      const float speed = me == &robot ? kWalk : kDrive;
      if (left > 1e-3f)
        me->set_position(me->position() + way / left * std::min(speed * static_cast<float>(kStep), left));
    } else {
      for (hits_due += fire_rate(*me) * kHitShare * static_cast<float>(kStep); hits_due >= 1.0f; hits_due -= 1.0f)
        apply_damage(*target, DamagePack{kBulletDamage, me, target->position(), glm::vec3(0, 0, 1)});
      if (target->get_component<DamageManager>()->dead()) ++kills;
    }
    frames(1);
  }
  SCOPED_TRACE("kills " + std::to_string(kills) + ", score " + std::to_string(ScoreCount::PlayerScore));
  EXPECT_GE(ScoreCount::PlayerScore, goal->RequiredScore);
  EXPECT_TRUE(complete()) << "at " << timer.time2 << " s of " << goal->TimeLimit;
  EXPECT_GT(health.fill(), 0.25f) << "the player survived with health to spare";
  EXPECT_LT(timer.time2, goal->TimeLimit * 0.8f) << "with time to spare";
  EXPECT_EQ(store->get_int("count1"), lc.level) << "the next level is open";
}

INSTANTIATE_TEST_SUITE_P(TenLevels, LevelsWinnable,
                         ::testing::Values(LevelCase{1, "ThirdPesonPlayer"}, LevelCase{2, "Car"}, LevelCase{3, "Bus"},
                                           LevelCase{4, "ThirdPesonPlayer"}, LevelCase{5, "Hellicopter"},
                                           LevelCase{6, "ThirdPesonPlayer"}, LevelCase{7, "ThirdPesonPlayer"},
                                           LevelCase{8, "ThirdPesonPlayer"}, LevelCase{9, "ThirdPesonPlayer"},
                                           LevelCase{10, "Bus"}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace mm::test
