/*
 * Weapon tests get an engine whose physics and weapon systems are installed before the test body
 * runs, plus short accessors for objects, hits and the pool. A scene puts a HitLog on whatever
 * should be observed; the kit delivers damage to it as an "ApplyDamage" message, and the test
 * reads the stored packs back by object path.
 */
#pragma once
// An engine with physics and the weapon kit, and a behaviour that keeps every hit it receives.
#include <string>
#include <vector>

#include "engine/kits/weapons/damage.hpp"
#include "engine/kits/weapons/object_pool.hpp"
#include "engine/kits/weapons/projectiles.hpp"
#include "engine/kits/weapons/target_finder.hpp"
#include "engine/kits/weapons/weapon_controller.hpp"
#include "engine/kits/weapons/weapons.hpp"
#include "engine/physics/physics.hpp"
#include "test_support.hpp"

namespace mm::test {

class HitLog : public Behaviour {
 public:
  std::vector<DamagePack> hits;
  float total() const {
    float sum = 0.0f;
    for (const auto& h : hits) sum += h.amount;
    return sum;
  }
  void ApplyDamage(const DamagePack& p) { hits.push_back(p); }
  // The message name is what ties incoming damage to the method, so a different string here would
  // leave the log empty.
  static void describe(TypeBuilder<HitLog>& t) { t.message("ApplyDamage", &HitLog::ApplyDamage); }
};

class WeaponsTest : public EngineTest {
 protected:
  // Types are registered here, ahead of the test body, because scenes and templates refer to them
  // by name.
  WeaponsTest() {
    register_physics_types();
    register_weapons_types();
    register_type<HitLog, Behaviour>("HitLog");
    engine.add_system(std::make_unique<PhysicsSystem>());
    install_weapon_systems(engine);
  }
  // A failed registration is reported but does not stop the test, and the empty template is still
  // returned.
  Template add_template(const std::string& name, const std::string& json) {
    std::string error;
    Template t = content.add_template(name, nlohmann::json::parse(json), &error);
    EXPECT_FALSE(t.empty()) << error;
    return t;
  }
  // The path must also find inactive objects, since tests look up a hidden object to switch it on
  // again.
  SceneObject& object(const std::string& path) {
    SceneObject* o = engine.scene()->find_path(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  // This refers to the live log, so a later hit can reallocate it and invalidate references to its
  // elements.
  std::vector<DamagePack>& hits(const std::string& path) { return get<HitLog>(path).hits; }
  std::size_t warnings() { return engine.log().count(LogLevel::Warning); }
  ObjectPool& pool() { return *pool_of(engine); }
};

}  // namespace mm::test
