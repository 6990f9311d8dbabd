/*
 * Rounds of several kinds are fired through a tank's WeaponController and judged by what the
 * HitLog on each object in the scene recorded. range() registers the round under test and lays out
 * a firing lane along +Z, fire() releases one round, and frames then carry it forward. Bullets and
 * missiles need those frames to travel, while ray shots and explosions are checked straight after
 * they are released. The recurring rules are one hit per object, no hit on the owner or on a
 * trigger, and retirement once the round is spent.
 */
#include "weapons_fixture.hpp"

namespace mm::test {
namespace {

class ProjectileTest : public WeaponsTest {
 protected:
  // A tank at the origin firing along +Z from a muzzle inside its own box, with a barrel of
  // its own in the line of fire (z 1 to 1.4) unless told otherwise. In front: a trigger
  // volume at z 2, then two thin walls whose near faces are at z 4.9 and 5.9.
  void range(const std::string& projectile_components, bool barrel = true) {
    add_template("Spark", R"({"name": "Spark", "tag": "Spark"})");
    // The argument is pasted between the brackets of the component array, so callers pass a
    // comma-separated list of JSON objects without brackets of their own.
    add_template("Round", R"({"name": "Round", "tag": "Round", "components": [)" + projectile_components + "]}");
    load(R"({"objects": [
      {"name": "Tank", "components": [{"type": "WeaponController"}, {"type": "BoxCollider", "size": [2, 2, 2]},
        {"type": "HitLog"}], "children": [
        {"name": "Gun", "position": [0, 0, 0.5], "components": [{"type": "WeaponLauncher", "projectile": "Round"}]},
        {"name": "Barrel", "active": )" +
         std::string(barrel ? "true" : "false") + R"(, "position": [0, 0, 1.2],
          "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.4]}, {"type": "HitLog"}]}]},
      {"name": "Volume", "position": [0, 0, 2], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 1]}, {"type": "HitLog"}]},
      {"name": "Near", "position": [0, 0, 5], "components": [{"type": "BoxCollider", "size": [3, 3, 0.2]}, {"type": "HitLog"}]},
      {"name": "Far", "position": [0, 0, 6], "components": [{"type": "BoxCollider", "size": [3, 3, 0.2]}, {"type": "HitLog"}]}]})");
    frames(1);
  }
  void fire() { get<WeaponController>("Tank").Fire(); }
  // Null when nothing has left an impact, which the out-of-range ray shot relies on.
  SceneObject* spark() { return engine.scene()->find_with_tag("Spark"); }
};

TEST_F(ProjectileTest, ABulletHitsTheNearestColliderInItsPathOnceAndIsRetired) {
  struct Case {
    const char* how;
    std::string components;
    bool barrel;  // a dynamic bullet is a solid body: the owner's barrel would stop it
  };
  auto bullet = [](int speed) {
    return R"({"type": "Bullet", "damage": 7, "impact": "Spark", "speed": )" + std::to_string(speed) +
           R"(}, {"type": "Poolable"})";
  };
  // Starts with a comma because it is appended to the bullet's own component list.
  const std::string dynamic =
      R"(, {"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.1})";
  // Speed 400 covers 6.7 m a frame, from z 0.5 past both walls in one step, so checking only where
  // the bullet ends up would miss them. Speed 20 covers 0.33 m a frame and spends about three
  // frames inside the trigger volume, which must not stop it.
  const Case cases[] = {
      {"moving itself, no collider", bullet(400), true},
      {"kinematic trigger", bullet(400) + R"(, {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "SphereCollider", "radius": 0.1, "isTrigger": true})",
       true},
      {"fast dynamic body", bullet(400) + dynamic, false},
      {"slow dynamic body, overlapping the trigger on its way", bullet(20) + dynamic, false},
  };
  for (const Case& c : cases) {
    range(c.components, c.barrel);
    fire();
    // Taken while the round is in flight and kept, because a retired round is inactive and the ray
    // shot test expects a lookup by tag to find none.
    Ref<SceneObject> round(engine.scene()->find_with_tag("Round"));
    ASSERT_TRUE(round) << c.how;
    // Even the slow bullet covers 6.7 m in 20 frames, enough to reach Far at z 5.9 had it passed
    // through Near, so an empty log on Far means something.
    frames(20);
    ASSERT_EQ(hits("Near").size(), 1u) << c.how;
    const DamagePack& hit = hits("Near")[0];
    EXPECT_FLOAT_EQ(hit.amount, 7.0f);
    // The owner is the object with the WeaponController, not the child that carries the launcher.
    EXPECT_EQ(hit.owner.get(), &object("Tank"));
    // The tolerance leaves room for the 0.1 m radius of the bullets that have a collider.
    EXPECT_NEAR(hit.point.z, 4.9f, 0.15f) << c.how;
    EXPECT_NEAR(hit.direction.z, 1.0f, 1e-3f) << c.how;
    EXPECT_TRUE(hits("Far").empty()) << c.how;
    EXPECT_TRUE(hits("Volume").empty()) << c.how << ": a trigger is not solid";
    EXPECT_TRUE(hits("Tank").empty() && hits("Tank/Barrel").empty()) << c.how << ": the owner is never hit";
    EXPECT_TRUE(round) << c.how;
    EXPECT_FALSE(round->active_self()) << c.how << ": retired to the pool";
    ASSERT_NE(spark(), nullptr) << c.how;
    EXPECT_NEAR(spark()->position().z, 4.9f, 0.15f);
    EXPECT_NEAR(spark()->forward().z, -1.0f, 1e-3f) << "the impact faces out of the wall";
  }
}

TEST_F(ProjectileTest, ABulletThatHitsNothingIsRetiredAfterItsLifetimeOfGameTime) {
  range(R"({"type": "Bullet", "speed": 10, "lifetime": 0.2}, {"type": "Poolable"})");
  object("Near").set_active(false);
  object("Far").set_active(false);
  // A lifetime of 0.2 s is 12 frames. The bullet flies 6, stands paused for 60 that must not
  // count, then flies 7 more, which makes 13 and puts it just past its end.
  fire();
  Ref<SceneObject> round(engine.scene()->find_with_tag("Round"));
  frames(6);  // 0.1 s
  engine.set_time_scale(0.0);
  frames(60);
  EXPECT_TRUE(round->active_self()) << "a paused bullet neither moves nor ages";
  // The tolerance is a little over one frame of travel, 0.17 m, so it does not matter whether the
  // bullet already moves in the frame it is fired.
  EXPECT_NEAR(round->position().z, 0.5f + 10 * 0.1f, 0.21f);
  engine.set_time_scale(1.0);
  frames(7);
  EXPECT_FALSE(round->active_self());
}

TEST_F(ProjectileTest, ARayShotDamagesTheFirstSolidColliderThroughTheTrigger) {
  add_template("Tracer", R"({"name": "Tracer", "tag": "Tracer"})");
  struct Case {
    float range;
    std::size_t near_hits;
    float tracer_length;
  };
  // From the muzzle at z 0.5, the face of Near at z 4.9 is 4.4 m away, so range 50 hits and the
  // tracer stops there. Range 3 ends at z 3.5, short of the wall, and the tracer shows the full
  // range.
  for (const Case& c : {Case{50.0f, 1, 4.4f}, Case{3.0f, 0, 3.0f}}) {
    range(R"({"type": "RayShot", "damage": 12, "range": )" + std::to_string(c.range) +
          R"(, "impact": "Spark", "tracer": "Tracer"}, {"type": "Poolable"})");
    // No frame runs before the checks, so the hit, the tracer and the retirement must all happen
    // within this call.
    fire();
    EXPECT_EQ(hits("Near").size(), c.near_hits) << "range " << c.range;
    EXPECT_TRUE(hits("Volume").empty());
    EXPECT_TRUE(hits("Far").empty());
    EXPECT_TRUE(hits("Tank/Barrel").empty()) << "the owner's own parts are passed";
    if (c.near_hits) {
      EXPECT_FLOAT_EQ(hits("Near")[0].amount, 12.0f);
      EXPECT_NEAR(spark()->position().z, 4.9f, 1e-3f);
    } else {
      EXPECT_EQ(spark(), nullptr);
    }
    SceneObject* tracer = engine.scene()->find_with_tag("Tracer");
    ASSERT_NE(tracer, nullptr);
    EXPECT_NEAR(tracer->local_scale().z, c.tracer_length, 1e-3f) << "from the muzzle at z 0.5";
    EXPECT_FALSE(engine.scene()->find_with_tag("Round")) << "the shot retires at once";
  }
}

TEST_F(ProjectileTest, AMissileTurnsTowardItsTargetAndHitsIt) {
  // Only the Round template is wanted from this call; the next load supplies the scene that is
  // tested.
  range(R"({"type": "Missile", "speed": 15, "turn_rate": 180, "target_tag": ["Enemy"], "lifetime": 5})");
  // The helicopter stands about 56 degrees off the firing line. A missile that did not turn would
  // reach the wall's face at z 29.5 in about 2 s, within the 3 s run below, and show up in the
  // wall's log.
  load(R"({"objects": [
    {"name": "Tank", "components": [{"type": "WeaponController"}], "children": [
      {"name": "Rack", "components": [{"type": "WeaponLauncher", "projectile": "Round"}]}]},
    {"name": "Wall", "position": [0, 0, 30], "components": [{"type": "BoxCollider", "size": [60, 10, 1]}, {"type": "HitLog"}]},
    {"name": "Heli", "tag": "Enemy", "position": [15, 0, 10], "components": [{"type": "SphereCollider", "radius": 1}, {"type": "HitLog"}]}]})");
  frames(1);
  fire();
  frames(180);
  EXPECT_EQ(hits("Heli").size(), 1u);
  EXPECT_TRUE(hits("Wall").empty());
}

TEST_F(ProjectileTest, AnExplosionDamagesEachObjectInItsRadiusOnceWithFalloff) {
  Template blast = add_template("Blast", R"({"name": "Blast", "components": [
    {"type": "Explosion", "damage": 100, "radius": 5, "force": 10}]})");
  // Distance counts to the nearest surface, not the centre. Crate's centre is 5 m away but its
  // surface 4 m, which leaves 1 - 4/5 = 0.2 of the damage and force; Outside's surface is 6 m
  // away, beyond the radius. Hidden and Shooter are well inside it and must be left out for being
  // inactive and for being the owner.
  load(R"({"objects": [
    {"name": "Two", "position": [2, 0, 0], "components": [
      {"type": "SphereCollider", "radius": 0.5}, {"type": "BoxCollider"}, {"type": "HitLog"}]},
    {"name": "Crate", "position": [0, 0, 5], "components": [
      {"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "radius": 1}, {"type": "HitLog"}]},
    {"name": "Outside", "position": [0, 0, -7], "components": [{"type": "SphereCollider", "radius": 1}, {"type": "HitLog"}]},
    {"name": "Hidden", "active": false, "components": [{"type": "SphereCollider"}, {"type": "HitLog"}]},
    {"name": "Shooter", "position": [0, 1, 0], "components": [{"type": "CapsuleCollider"}, {"type": "HitLog"}]}]})");
  frames(1);
  // The blast strikes during the spawn itself: the hits are read before another frame runs.
  Ref<SceneObject> copy = spawn_launched(engine, blast, {0, 0, 0}, {1, 0, 0, 0}, LaunchInfo{&object("Shooter"), {}});
  ASSERT_EQ(hits("Two").size(), 1u) << "two colliders, one hit";
  EXPECT_NEAR(hits("Two")[0].amount, 100.0f * (1 - 1.5f / 5), 1e-3f) << "nearest face at 1.5 m";
  ASSERT_EQ(hits("Crate").size(), 1u);
  EXPECT_NEAR(hits("Crate")[0].amount, 20.0f, 1e-3f);
  EXPECT_NEAR(hits("Crate")[0].direction.z, 1.0f, 1e-4f);
  EXPECT_NEAR(object("Crate").get_component<Rigidbody>()->velocity().z, 10.0f * 0.2f, 1e-3f);
  EXPECT_TRUE(hits("Outside").empty());
  EXPECT_TRUE(hits("Hidden").empty());
  EXPECT_TRUE(hits("Shooter").empty()) << "the owner is spared";
  EXPECT_EQ(copy->get_component<Explosion>()->objects_hit(), 2);
  frames(30);
  EXPECT_EQ(hits("Two").size(), 1u) << "an explosion strikes once";
}

}  // namespace
}  // namespace mm::test
