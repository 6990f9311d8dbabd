// Enemy health, the enemy health slider and spawners on small rigs: hits until the death, the
// death's single run (effect, removal, "OnDead", kill score), the slider over the enemy on the
// screen, and the spawners' timing and placing.
#include <algorithm>
#include <set>

#include "app/engine_setup.hpp"
#include "enemies/DamageManager.hpp"
#include "enemies/EnemyHealthBar.hpp"
#include "enemies/SpawnerEnemy.hpp"
#include "engine/kits/weapons/damage.hpp"
#include "engine/kits/weapons/object_pool.hpp"
#include "engine/kits/weapons/weapons.hpp"
#include "engine/ui/ui_system.hpp"
#include "state/ScoreCountStatics.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

// Counts the "OnDead" messages its object receives.
class DeathListener : public Behaviour {
 public:
  // Stays readable until the enemy's object is destroyed at the end of the frame it died in.
  int deaths = 0;
  void OnDead() { ++deaths; }
  // Ties the message's name to the method, so a sender that knows only the string "OnDead" reaches
  // it.
  static void describe(TypeBuilder<DeathListener>& t) { t.message("OnDead", &DeathListener::OnDead); }
};

constexpr const char* kBoom = R"({"name": "Boom", "tag": "Boom"})";
// Shares its tag with the plain effect, so effects() counts both; the Poolable component tells
// them apart.
constexpr const char* kPooledBoom = R"({"name": "PooledBoom", "tag": "Boom", "components": [{"type": "Poolable"}]})";

// One enemy "Enemy" (tag "Enemy") with its health and a slider child "Enemy/Bar"; `extra` goes
// into the enemy's components, `fields` into its DamageManager.
std::string enemy_scene(const std::string& fields, const std::string& extra = "") {
  // Both arguments are JSON fragments without a leading comma; one is added only when the fragment
  // is not empty. So `"maxHealth": 20` follows the "healthbar" member, and an empty string leaves
  // valid JSON. The bar hangs 2 m above an enemy 10 m ahead of the camera, numbers the screen test
  // relies on.
  return R"({"objects": [
    {"name": "Cam", "components": [{"type": "Camera"}]},
    {"name": "Enemy", "tag": "Enemy", "position": [0, 0, 10], "components": [
       {"type": "DamageManager", "healthbar": "Enemy/Bar")" +
         (fields.empty() ? "" : ", " + fields) + "}, {\"type\": \"DeathListener\"}" +
         (extra.empty() ? "" : ", " + extra) + R"(],
     "children": [{"name": "Bar", "position": [0, 2, 0], "components": [
       {"type": "UIRect", "size": [80, 10], "pivot": [0.5, 0]},
       {"type": "Slider", "raycastTarget": false, "handle": false},
       {"type": "EnemyHealthBar", "slider": "Enemy/Bar"}]}]}]})";
}

// The score and the DamageManager instance are statics shared by all tests in the process. The
// constructor zeroes the score and the destructor clears the instance, so the tests do not depend
// on their order.
class EnemyHealth : public EngineTest {
 protected:
  EnemyHealth() {
    register_all_types();
    // The scene text names the listener by this string, so it must be registered before a scene is
    // loaded.
    register_type<DeathListener, Behaviour>("DeathListener");
    engine.log().set_echo(false);
    engine.add_system(std::make_unique<UISystem>());
    std::string error;
    EXPECT_FALSE(content.add_template("Boom", nlohmann::json::parse(kBoom), &error).empty()) << error;
    EXPECT_FALSE(content.add_template("PooledBoom", nlohmann::json::parse(kPooledBoom), &error).empty()) << error;
    ScoreCountStatics::PlayerScore = 0;
  }
  ~EnemyHealth() override { DamageManagerStatics::Instance = nullptr; }

  // Loads the enemy and runs its start.
  DamageManager& enemy(const std::string& fields, const std::string& extra = "") {
    // The frame after loading runs the start, which fills the slider and records the enemy as the
    // static instance. The returned reference ends with the enemy: it must not be used after the
    // frame that destroys it.
    load(enemy_scene(fields, extra));
    frames(1);
    return get<DamageManager>("Enemy");
  }
  // Gives null for an object that is gone, which is how the tests observe the removal.
  SceneObject* find(const char* path) { return engine.scene()->find_path(path); }
  float slider_value() { return get<Slider>("Enemy/Bar").value(); }
  std::size_t effects() { return engine.scene()->find_all_with_tag("Boom").size(); }
  // Sends the hit through the kit's apply_damage, the way in for weapon damage, and not straight
  // to the component. The pack carries no owner.
  void hit(DamageManager& d, float amount = 10.0f) {
    DamagePack pack;
    pack.amount = amount;
    apply_damage(d.object(), pack);
  }
};

struct KillCase {
  int max_health;
  float amount;  // the kit's damage per hit: counts toward HP only
  // One-based: the number of the hit that brings the death.
  int killing_hit;
};

class HitsUntilDeath : public EnemyHealth, public ::testing::WithParamInterface<KillCase> {};

// Two counts run side by side. currentHealth loses a fixed 20 per hit and decides the death; HP
// loses the pack's amount and decides nothing.
TEST_P(HitsUntilDeath, EachHitCostsTwentyAndTheKillingHitScoresOnce) {
  const KillCase c = GetParam();
  DamageManager& d = enemy(R"("maxHealth": )" + std::to_string(c.max_health) + R"(, "Effect": "Boom")");
  EXPECT_FLOAT_EQ(get<Slider>("Enemy/Bar").max_value(), float(c.max_health));
  EXPECT_FLOAT_EQ(slider_value(), float(c.max_health));
  // Runs the hits before the fatal one; for a killing hit of 1 the loop is empty.
  for (int n = 1; n < c.killing_hit; ++n) {
    hit(d, c.amount);
    EXPECT_EQ(d.currentHealth, c.max_health - 20 * n) << "hit " << n;
    EXPECT_FLOAT_EQ(slider_value(), float(c.max_health - 20 * n)) << "hit " << n;
    EXPECT_FALSE(d.dead()) << "hit " << n;
  }
  EXPECT_EQ(ScoreCountStatics::PlayerScore, 0);
  EXPECT_EQ(effects(), 0u);
  hit(d, c.amount);
  EXPECT_TRUE(d.dead());
  // HP starts at 100 whatever maxHealth is, and the killing hit is subtracted too: five hits of 30
  // give 100 - 150 = -50.
  EXPECT_EQ(d.HP, 100 - static_cast<int>(c.amount) * c.killing_hit);
  EXPECT_EQ(ScoreCountStatics::PlayerScore, 500);
  EXPECT_EQ(effects(), 1u);
  // The enemy can still be looked up here, because its removal waits for the end of the frame.
  EXPECT_EQ(get<DeathListener>("Enemy").deaths, 1);
  EXPECT_EQ(slider_value(), 0.0f);  // a health below 0 shows as the slider's minimum
  frames(1);
  EXPECT_EQ(find("Enemy"), nullptr) << "destroyed at the end of the frame it died in";
}

// With 100 the health runs 80, 60, 40, 20, 0, so the fifth hit kills. With 90 it runs 70, 50, 30,
// 10, -10, also five. With 30 it runs 10, -10, so two. A maximum of 0 dies at the first hit.
INSTANTIATE_TEST_SUITE_P(Cases, HitsUntilDeath,
                         ::testing::Values(KillCase{100, 10.0f, 5}, KillCase{90, 10.0f, 5}, KillCase{0, 10.0f, 1},
                                           // HP goes below 0 at the fourth hit; the fifth still kills.
                                           KillCase{100, 30.0f, 5},
                                           // Hits far larger than HP from the first: still five.
                                           KillCase{100, 500.0f, 5}, KillCase{30, 10.0f, 2}));

// Death comes during the frame but removal only at its end, so more hits can arrive in between.
// Once dead, the component ignores them, and a direct Dead() call as well: one score, one effect,
// one message.
TEST_F(EnemyHealth, HitsAfterTheDeathInTheSameFrameNeitherScoreNorSpawnAgain) {
  DamageManager& d = enemy(R"("Effect": "Boom")");
  for (int i = 0; i < 9; ++i) hit(d);  // the fifth kills; four more before the removal
  d.Dead();                            // and the death called once more directly
  EXPECT_EQ(ScoreCountStatics::PlayerScore, 500);
  EXPECT_EQ(effects(), 1u);
  EXPECT_EQ(get<DeathListener>("Enemy").deaths, 1);
  // Five counted hits, 100 - 5 x 20 = 0; the other four would have taken it to -80.
  EXPECT_EQ(d.currentHealth, 0) << "ignored hits take no health";
  frames(1);
  EXPECT_EQ(find("Enemy"), nullptr);
  EXPECT_EQ(ScoreCountStatics::PlayerScore, 500);
}

TEST_F(EnemyHealth, TheLastHitsOwnerIsKept) {
  DamageManager& d = enemy("");
  // Built by hand because hit() sets no owner.
  DamagePack pack;
  pack.amount = 5.0f;
  pack.owner = find("Cam");
  apply_damage(d.object(), pack);
  EXPECT_EQ(d.LatestHit.get(), find("Cam"));
  EXPECT_EQ(d.HP, 95);
}

TEST_F(EnemyHealth, AHealthAlreadyBelowZeroDiesAtTheNextHitWithoutAnotherDeduction) {
  DamageManager& d = enemy("");
  // 100 - 130 = -30. The direct call moves the number without checking for death; that check
  // belongs to the next hit, which finds the health spent and kills without subtracting its 20.
  d.TakeDamage(130);
  EXPECT_EQ(d.currentHealth, -30);
  EXPECT_FALSE(d.dead()) << "TakeDamage only counts";
  hit(d);
  EXPECT_TRUE(d.dead());
  EXPECT_EQ(d.currentHealth, -30);
  EXPECT_EQ(ScoreCountStatics::PlayerScore, 500);
}

TEST_F(EnemyHealth, WithoutEffectOrSliderTheEnemyStillDies) {
  // A scene of its own, since enemy_scene() always attaches a slider. With 20 health a single hit
  // is fatal.
  load(R"({"objects": [{"name": "Enemy", "components": [{"type": "DamageManager", "maxHealth": 20}]}]})");
  frames(1);
  DamageManager& d = get<DamageManager>("Enemy");
  hit(d);
  EXPECT_TRUE(d.dead());
  EXPECT_EQ(ScoreCountStatics::PlayerScore, 500);
  frames(1);
  EXPECT_EQ(find("Enemy"), nullptr);
}

// With a Poolable component the object is switched off at death instead of destroyed, so the same
// component lives several lives and must reset its state each time it is shown.
TEST_F(EnemyHealth, APooledEnemyIsRetiredAndComesBackAliveWhenShownAgain) {
  install_weapon_systems(engine);
  DamageManager& d = enemy(R"("maxHealth": 20, "Effect": "PooledBoom")", R"({"type": "Poolable"})");
  EXPECT_NE(d.objPool.get(), nullptr) << "taken when the object woke";
  hit(d);
  // Retiring, like destroying, is checked after the frame has finished.
  frames(1);
  SceneObject* e = find("Enemy");
  ASSERT_NE(e, nullptr) << "retired, not destroyed";
  EXPECT_FALSE(e->active_self());
  EXPECT_EQ(effects(), 1u);
  EXPECT_NE(engine.scene()->find_all_with_tag("Boom").front()->get_component<Poolable>(), nullptr);
  // No frame runs before the next checks, so health, dead flag and slider must be restored during
  // the activation itself.
  e->set_active(true);
  EXPECT_FALSE(d.dead());
  EXPECT_EQ(d.currentHealth, 20);
  EXPECT_FLOAT_EQ(slider_value(), 20.0f);
  hit(d);
  // Two deaths at 500 each.
  EXPECT_EQ(ScoreCountStatics::PlayerScore, 1000) << "a second life scores again";
}

TEST_F(EnemyHealth, TheDeathEffectOfTheLastStartedHealthIsTheGenericExplosion) {
  // Starts from no instance, so that the first request can find no effect to copy.
  DamageManagerStatics::Instance = nullptr;
  load(R"({"objects": [{"name": "Prop"}]})");
  frames(1);
  EXPECT_FALSE(death_effect_at(engine, glm::vec3(1.0f), glm::quat(1, 0, 0, 0))) << "no enemy health: no effect";
  EXPECT_EQ(effects(), 0u);

  enemy(R"("Effect": "Boom")");
  EXPECT_EQ(DamageManagerStatics::Instance.get(), &get<DamageManager>("Enemy"));
  // Nobody has died here: the effect is copied from the living enemy's settings and placed where
  // the caller asks.
  Ref<SceneObject> copy = death_effect_at(engine, glm::vec3(1.0f, 2.0f, 3.0f), glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->position(), glm::vec3(1.0f, 2.0f, 3.0f));

  // Nothing clears the instance by hand. Its reference reads as null once the enemy's scene is
  // replaced, so the request yields an empty result again.
  load(R"({"objects": [{"name": "Prop"}]})");  // the enemy's scene is gone: Instance reads none
  frames(1);
  EXPECT_FALSE(death_effect_at(engine, glm::vec3(0.0f), glm::quat(1, 0, 0, 0)));
}

TEST_F(EnemyHealth, TheSliderSitsOverTheEnemyOnTheScreenAndHidesOutOfView) {
  enemy("");
  auto& bar = get<EnemyHealthBar>("Enemy/Bar");
  auto& rect = get<UIRect>("Enemy/Bar");
  auto& slider = get<Slider>("Enemy/Bar");
  // The camera at the origin looks along +Z; the bar's point, 2 m over the enemy at 10 m ahead,
  // is straight above the centre of the 1280 x 720 screen.
  ASSERT_TRUE(bar.shown());
  EXPECT_TRUE(slider.enabled());
  EXPECT_FLOAT_EQ(rect.anchored_position.x, 640.0f);
  // At 10 m the upper half of the view is 10 x tan 30° = 5.77 m high and covers 360 pixels. Two
  // metres are thus about 125 pixels, which puts the bar near y = 485, counted upwards from the
  // bottom.
  const float above = 360.0f + 360.0f * 2.0f / (10.0f * std::tan(glm::radians(30.0f)));
  EXPECT_NEAR(rect.anchored_position.y, above, 1e-2f);
  // With the anchor at the screen's corner, anchored_position can be read directly as screen
  // pixels.
  EXPECT_EQ(rect.anchor_min, glm::vec2(0.0f));

  struct Where {
    glm::vec3 enemy;
    bool shown;
  };
  // In turn: behind the camera, far off to the side, 2000 m ahead, then two places in view. At 10
  // m the view reaches only about 10.3 m sideways, so 100 m is well outside. Ending with visible
  // places also proves that a hidden bar comes back.
  for (Where w : {Where{{0, 0, -10}, false}, Where{{100, 0, 10}, false}, Where{{0, 0, 2000}, false},
                  Where{{-3, 0, 20}, true}, Where{{0, 0, 10}, true}}) {
    find("Enemy")->set_position(w.enemy);
    // The bar follows during a frame, so moving the enemy alone changes nothing yet.
    frames(1);
    EXPECT_EQ(bar.shown(), w.shown) << w.enemy.x << " " << w.enemy.y << " " << w.enemy.z;
    EXPECT_EQ(slider.enabled(), w.shown);
  }
  // Follows: the enemy to the left of the view puts the bar left of the centre.
  find("Enemy")->set_position({-3, 0, 20});
  frames(1);
  EXPECT_LT(rect.anchored_position.x, 640.0f);
}

TEST_F(EnemyHealth, TheSliderLetsTouchesThroughToWhatIsBeneath) {
  enemy("");
  auto* ui = engine.system<UISystem>();
  glm::vec2 centre = ui->layout().screen_rect(get<UIRect>("Enemy/Bar")).center();
  EXPECT_EQ(ui->top_target(*engine.scene(), centre), nullptr);
  // The same point now hits the slider. This proves that the null above came from the switched-off
  // flag and not from a point that missed the bar.
  get<Slider>("Enemy/Bar").raycast_target = true;
  EXPECT_EQ(ui->top_target(*engine.scene(), centre), find("Enemy/Bar")) << "a normal slider takes the touch";
}

// --- spawners ---

class Spawners : public EnemyHealth {
 protected:
  // Loads a scene holding just the spawner, with `fields` as extra JSON members of its component.
  SpawnerEnemy& spawner(const std::string& fields, glm::vec3 at) {
    load(R"({"objects": [{"name": "Spawner", "position": [)" + std::to_string(at.x) + ", " + std::to_string(at.y) +
         ", " + std::to_string(at.z) + R"(], "components": [{"type": "SpawnerEnemy", "Enemy": "Copy")" +
         (fields.empty() ? "" : ", " + fields) + "}]}]}");
    frames(1, 0.25);  // starts at 0.25 s: whole quarter seconds are exact in the float timer
    return get<SpawnerEnemy>("Spawner");
  }
  // Finds copies by the tag their template carries, wherever they sit in the scene.
  std::vector<SceneObject*> copies() { return engine.scene()->find_all_with_tag("Spawned"); }
  // The template must exist before a spawner asks for "Copy" by name.
  Spawners() {
    std::string error;
    EXPECT_FALSE(
        content.add_template("Copy", nlohmann::json::parse(R"({"name": "Copy", "tag": "Spawned"})"), &error).empty())
        << error;
  }
};

TEST_F(Spawners, TheFirstCopyComesInTheFirstFrameMoreThanSixtySecondsAfterTheStartAtTwiceTheHeight) {
  SpawnerEnemy& s = spawner("", {3.0f, 2.0f, -4.0f});
  const double started = s.timer;
  EXPECT_EQ(started, 0.25);
  // Quarter seconds land exactly on 60 s: that frame is not yet more than 60.
  while (engine.time().time - started < 60.0) frames(1, 0.25);
  // Confirms that the loop stopped exactly on the limit, so the empty list that follows tests
  // "more than 60" and not "at least 60".
  EXPECT_DOUBLE_EQ(engine.time().time - started, 60.0);
  EXPECT_TRUE(copies().empty());
  frames(1, 0.25);
  ASSERT_EQ(copies().size(), 1u);
  SceneObject& c = *copies()[0];
  // The spawner's height is counted twice, 2 + 2 = 4, while x and z stay as they are.
  EXPECT_EQ(c.position(), glm::vec3(3.0f, 4.0f, -4.0f));
  EXPECT_EQ(c.rotation(), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(c.parent(), nullptr);
  // The timer now holds the time of this spawn, and the next interval is measured from it.
  EXPECT_FLOAT_EQ(s.timer, static_cast<float>(engine.time().time));
  // 240 quarter seconds are again exactly 60 s, so the second copy needs one more frame.
  frames(4 * 60, 0.25);
  EXPECT_EQ(copies().size(), 1u) << "the next one after 60 s more";
  frames(1, 0.25);
  EXPECT_EQ(copies().size(), 2u);
}

TEST_F(Spawners, PausedGameTimeSpawnsNothing) {
  spawner("", {0, 0, 0});
  engine.set_time_scale(0.0);
  // 400 frames of 0.25 s are 100 s of real time, well past the interval, but at time scale 0 the
  // game clock stands still.
  frames(400, 0.25);
  EXPECT_TRUE(copies().empty());
}

TEST_F(Spawners, OffsetsAtRadiunFiveAreWholeMetresFromMinusFiveToFour) {
  SpawnerEnemy& s = spawner(R"("Radiun": 5)", {10.0f, 1.5f, 20.0f});
  std::set<int> xs, zs;
  // Calls Spawn() directly, bypassing the timer. If the ten values are equally likely, the chance
  // that 400 draws miss a given one is 0.9 to the power 400, practically nil.
  for (int i = 0; i < 400; ++i) s.Spawn();
  for (SceneObject* c : copies()) {
    glm::vec3 off = c->position() - glm::vec3(10.0f, 1.5f, 20.0f);
    // The offset in height is the spawner's own 1.5 m again, untouched by the radius.
    EXPECT_FLOAT_EQ(off.y, 1.5f);
    EXPECT_EQ(off.x, std::round(off.x));
    EXPECT_EQ(off.z, std::round(off.z));
    xs.insert(int(off.x));
    zs.insert(int(off.z));
  }
  // Ten values, not eleven: the lower bound -5 is included and the upper bound 5 is not.
  const std::set<int> all{-5, -4, -3, -2, -1, 0, 1, 2, 3, 4};
  EXPECT_EQ(xs, all);
  EXPECT_EQ(zs, all);
}

TEST_F(Spawners, RadiunZeroPlacesEveryCopyOverTheSpawner) {
  SpawnerEnemy& s = spawner("", {-2.0f, 3.0f, 7.0f});
  for (int i = 0; i < 5; ++i) s.Spawn();
  ASSERT_EQ(copies().size(), 5u);
  // Without a radius the copies all land on one point, at height 3 + 3 = 6; Spawn() does not look
  // for free space.
  for (SceneObject* c : copies()) EXPECT_EQ(c->position(), glm::vec3(-2.0f, 6.0f, 7.0f));
}

}  // namespace
}  // namespace mm::test
