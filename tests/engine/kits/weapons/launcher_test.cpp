/*
 * Each test calls Shoot() on one WeaponLauncher before every 60 Hz frame and then counts the
 * objects tagged "Shot". The helper gun() registers the templates and loads a one-gun scene, while
 * hold() interleaves requests with frames, so a shot count becomes a statement about time. The
 * cases cover the fire interval, ammunition and reloading, pausing and hiding, the muzzle flash
 * and aiming; the aiming case loads its own scene because it needs targets.
 */
#include "weapons_fixture.hpp"

namespace mm::test {
namespace {

// A gun whose shots are plain objects tagged "Shot", so the shots that left can be counted.
class LauncherTest : public WeaponsTest {
 protected:
  WeaponLauncher& gun(const std::string& fields) {
    add_template("Shot", R"({"name": "Shot", "tag": "Shot"})");
    add_template("Flash", R"({"name": "Flash", "components": [{"type": "Poolable", "lifetime": 0.05}]})");
    load(R"({"objects": [{"name": "Gun", "components": [{"type": "WeaponLauncher",
      "projectile": "Shot", "muzzle_flash": "Flash", )" +
         fields + "}]}]}");
    return get<WeaponLauncher>("Gun");
  }
  // The shot template has no components, so nothing on a shot retires it and the count is the
  // total fired in the loaded scene.
  int shots() { return static_cast<int>(engine.scene()->find_all_with_tag("Shot").size()); }
  // Frames at 60 per second, with `requests` Shoot() calls before each.
  void hold(WeaponLauncher& l, int frame_count, int requests = 2) {
    for (int f = 0; f < frame_count; ++f) {
      for (int r = 0; r < requests; ++r) l.Shoot();
      engine.frame(1.0 / 60.0);
    }
  }
};

TEST_F(LauncherTest, AskedTwiceAFrameFiresAtMostOncePerIntervalAndOncePerFrame) {
  struct Case {
    float fire_rate;
    int expected;  // shots in one second of requests at 60 frames per second
  };
  // At rate 10 the interval is 0.1 s, or 6 frames, so 60 frames hold 10 shots. Rate 100 asks for
  // 0.01 s, less than a frame, and is capped at one shot a frame; rate 0 sets no interval and
  // meets the same cap.
  const Case cases[] = {{10.0f, 10}, {7.0f, 7}, {1.0f, 1}, {100.0f, 60}, {0.0f, 60}};
  for (const Case& c : cases) {
    WeaponLauncher& l = gun("\"fire_rate\": " + std::to_string(c.fire_rate));
    hold(l, 60);
    EXPECT_EQ(shots(), c.expected) << "fire_rate " << c.fire_rate;
  }
}

TEST_F(LauncherTest, StopsWhenOutOfRoundsAndReloadsAfterTheReloadTime) {
  WeaponLauncher& l = gun(R"("fire_rate": 100, "ammo": 3, "ammo_max": 3, "reload_time": 0.5)");
  hold(l, 3);
  EXPECT_EQ(shots(), 3);
  EXPECT_EQ(l.ammo, 0);
  EXPECT_TRUE(l.reloading());
  // The reload began with the third shot, at 2/60 s, and ends at 2/60 + 0.5 s: frame 32.
  hold(l, 29);
  EXPECT_EQ(shots(), 3);
  hold(l, 1);
  EXPECT_EQ(shots(), 4);
  EXPECT_EQ(l.ammo, 2);
}

TEST_F(LauncherTest, WithoutAutoReloadStaysEmptyUntilReloadIsCalled) {
  WeaponLauncher& l = gun(R"("fire_rate": 100, "ammo": 1, "ammo_max": 2, "reload_time": 0.25, "auto_reload": false)");
  hold(l, 60);
  EXPECT_EQ(shots(), 1);
  EXPECT_FALSE(l.reloading());
  // The reload fills up to ammo_max, 2, not back to the starting 1, so two more shots bring the
  // total to 3 before the launcher is empty again.
  l.Reload();
  hold(l, 15);  // 0.25 s: the request of the 16th frame is the first after the reload
  EXPECT_EQ(shots(), 1);
  hold(l, 60);
  EXPECT_EQ(shots(), 3);
}

TEST_F(LauncherTest, RefusesWhilePausedOrHiddenAndHoldsItsReloadWhilePaused) {
  WeaponLauncher& l = gun(R"("fire_rate": 100, "ammo": 1, "ammo_max": 1, "reload_time": 0.1)");
  engine.set_time_scale(0.0);
  hold(l, 30);
  EXPECT_EQ(shots(), 0);
  engine.set_time_scale(1.0);
  hold(l, 1);
  EXPECT_EQ(shots(), 1);
  engine.set_time_scale(0.0);
  hold(l, 60);
  EXPECT_TRUE(l.reloading()) << "game time stands, so the reload does too";
  engine.set_time_scale(1.0);
  object("Gun").set_active(false);
  hold(l, 60);
  EXPECT_EQ(shots(), 1);
  // One frame is shorter than the 0.1 s reload, so a shot here also shows that the reload ran on
  // while the gun was hidden.
  object("Gun").set_active(true);
  hold(l, 1);
  EXPECT_EQ(shots(), 2);
}

TEST_F(LauncherTest, ShowsItsMuzzleFlashOnTheMuzzleAndReusesItOnceItsLifetimeIsOver) {
  WeaponLauncher& l = gun(R"("fire_rate": 2)");
  hold(l, 1);
  SceneObject& gun_object = object("Gun");
  ASSERT_EQ(gun_object.child_count(), 1u);
  Ref<SceneObject> flash(gun_object.child(0));
  EXPECT_TRUE(flash->active_self());
  hold(l, 5, 0);
  EXPECT_FALSE(flash->active_self()) << "retired after its 0.05 s";
  // Rate 2 spaces shots 30 frames apart, so the second one falls within these 60 frames, when the
  // first flash is already inactive.
  hold(l, 60);
  EXPECT_EQ(gun_object.child_count(), 1u) << "the second shot reused the first flash";
  EXPECT_TRUE(flash);
}

TEST_F(LauncherTest, AimsItsFirstShotAtTheNearestActiveTargetInRange) {
  add_template("Shot", R"({"name": "Shot", "tag": "Shot"})");
  // The targets lie 40, 10, 5 and 60 m away. Hidden is closest but inactive, and OutOfRange is
  // past 50 m, so Near must win over Far, although Far is listed first and lies straight ahead.
  load(R"({"objects": [
    {"name": "Gun", "components": [{"type": "WeaponLauncher", "projectile": "Shot",
      "target_tag": ["Enemy"], "aim_at_target": true, "aim_range": 50}]},
    {"name": "Far", "tag": "Enemy", "position": [0, 0, 40]},
    {"name": "Near", "tag": "Enemy", "position": [10, 0, 0]},
    {"name": "Hidden", "tag": "Enemy", "position": [0, -5, 0], "active": false},
    {"name": "OutOfRange", "tag": "Enemy", "position": [0, 0, -60]}]})");
  frames(1);  // starts the launcher
  get<WeaponLauncher>("Gun").Shoot();
  SceneObject* shot = engine.scene()->find_with_tag("Shot");
  ASSERT_NE(shot, nullptr);
  EXPECT_NEAR(shot->forward().x, 1.0f, 1e-4f) << "toward Near";
}

}  // namespace
}  // namespace mm::test
