/*
 * Checks which launcher a WeaponController fires, how it treats indexes it cannot use, and whom it
 * names as owner of a shot. Scenes put launchers on children of a tank, and the shots are found
 * again through the tags of their templates. Counting tagged objects therefore tells which gun
 * fired and how often.
 */
#include "weapons_fixture.hpp"

namespace mm::test {
namespace {

// A tank with two guns on its children; each gun's shots carry their own tag.
class ControllerTest : public WeaponsTest {
 protected:
  ControllerTest() {
    add_template("ShotA", R"({"name": "A", "tag": "A"})");
    add_template("ShotB", R"({"name": "B", "tag": "B"})");
  }
  // The field is spliced in right after the type, so it must be empty or start with a comma.
  // Loading replaces the scene, so shot counts start from zero and references from an earlier call
  // must not be used.
  WeaponController& tank(const std::string& launchers_field) {
    load(R"({"objects": [{"name": "Tank", "components": [{"type": "WeaponController")" + launchers_field + R"(}],
      "children": [
        {"name": "GunA", "components": [{"type": "WeaponLauncher", "fire_rate": 100, "projectile": "ShotA"}]},
        {"name": "Turret", "children": [
          {"name": "GunB", "components": [{"type": "WeaponLauncher", "fire_rate": 100, "projectile": "ShotB"}]}]}]}]})");
    return get<WeaponController>("Tank");
  }
  std::string shots() {
    return std::to_string(engine.scene()->find_all_with_tag("A").size()) + "A " +
           std::to_string(engine.scene()->find_all_with_tag("B").size()) + "B";
  }
};

TEST_F(ControllerTest, FiresLauncherIOrItsCurrentWeaponInListOrder) {
  struct Case {
    std::string launchers;  // the scene's field; empty: collected from the children
    int index;
    std::string expected;
  };
  const Case cases[] = {
      {"", 0, "1A 0B"},
      {"", 1, "0A 1B"},
      {R"(, "launchers": ["Tank/Turret/GunB", "Tank/GunA"])", 0, "0A 1B"},
      {R"(, "launchers": ["Tank/Turret/GunB", "Tank/GunA"])", 1, "1A 0B"},
  };
  for (const Case& c : cases) {
    WeaponController& w = tank(c.launchers);
    EXPECT_EQ(w.weapon_count(), 2);
    w.LaunchWeapon(c.index);
    EXPECT_EQ(shots(), c.expected) << c.launchers << " launcher " << c.index;
    frames(1);
    w.SwitchWeapon(c.index);
    w.Fire();
    w.LaunchWeapon();
    // Fire and the LaunchWeapon after it share a frame, and only one of them adds a shot: the
    // launcher's fire rate holds back the other, so 1A becomes 2A and not 3A.
    EXPECT_EQ(shots(), c.expected == "1A 0B" ? "2A 0B" : "0A 2B") << "current weapon " << c.index;
  }
}

TEST_F(ControllerTest, AnIndexOutsideTheListDoesNothingAndWarnsOnce) {
  WeaponController& w = tank("");
  std::size_t before = warnings();
  // With two guns, 2 is the first index past the end. Six calls in all must leave a single
  // warning.
  for (int index : {2, -1, 7}) {
    w.LaunchWeapon(index);
    w.SwitchWeapon(index);
  }
  EXPECT_EQ(w.current_weapon, 0);
  EXPECT_EQ(shots(), "0A 0B");
  EXPECT_EQ(warnings(), before + 1);
  // A launcher that is gone counts as outside the list; the warning is not repeated.
  engine.scene()->destroy(object("Tank/GunA"));
  frames(1);
  // The current weapon is still 0, the destroyed GunA; firing must not slip over to GunB.
  w.Fire();
  EXPECT_EQ(shots(), "0A 0B");
  EXPECT_EQ(warnings(), before + 1);
}

TEST_F(ControllerTest, ShotsCarryTheControllersObjectAsTheirOwner) {
  // The Explosion is there because it exposes owner(), which lets the shot be asked who fired it.
  add_template("Probe", R"({"name": "P", "tag": "P", "components": [{"type": "Explosion", "radius": 0.1}]})");
  load(R"({"objects": [{"name": "Tank", "components": [{"type": "WeaponController"}], "children": [
    {"name": "Gun", "components": [{"type": "WeaponLauncher", "projectile": "Probe"}]}]}]})");
  get<WeaponController>("Tank").Fire();
  SceneObject* shot = engine.scene()->find_with_tag("P");
  ASSERT_NE(shot, nullptr);
  // The owner is the tank that holds the controller, not the child that holds the launcher.
  EXPECT_EQ(shot->get_component<Explosion>()->owner(), &object("Tank"));
}

}  // namespace
}  // namespace mm::test
