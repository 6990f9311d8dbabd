/*
 * Runs weapons command lines through a scenario runner and reads the result back from a component
 * that records each damage message. The fixture registers types and commands first, then loads a
 * scene whose Crate has that component and whose Lamp has none.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/commands_weapons.hpp"
#include "app/scenario.hpp"
#include "engine/kits/weapons/damage.hpp"
#include "engine/kits/weapons/weapons.hpp"
#include "engine/store/store.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

class DamageTaker : public Behaviour {
 public:
  float taken = 0.0f;
  int hits = 0;
  bool had_owner = false;
  void ApplyDamage(const DamagePack& p) {
    taken += p.amount;
    ++hits;
    // Latches: one hit with an owner keeps it true, so false after several hits means none had
    // one.
    had_owner = had_owner || p.owner;
  }
  static void describe(TypeBuilder<DamageTaker>& t) {
    t.field("taken", &DamageTaker::taken).field("hits", &DamageTaker::hits).field("had_owner", &DamageTaker::had_owner);
    t.message("ApplyDamage", &DamageTaker::ApplyDamage);
  }
};

class WeaponsCommands : public EngineTest {
 protected:
  WeaponsCommands() : store(Store::in_memory()), runner(engine, *store, out) {
    register_weapons_types();
    register_type<DamageTaker, Behaviour>("CommandsDamageTaker");
    add_weapons_commands(runner);
    load(R"({"objects": [{"name": "Crate", "components": [{"type": "CommandsDamageTaker"}]}, {"name": "Lamp"}]})");
  }
  // Declared before runner, which is built from *store and out; members initialise in declaration
  // order.
  std::unique_ptr<Store> store;
  std::ostringstream out;
  ScenarioRunner runner;
};

TEST_F(WeaponsCommands, DamageSendsTheAmountWithNoOwnerToTheTarget) {
  // Crate takes 20 by name and 2.5 by component type, giving 22.5 in 2 hits; Lamp's 7 adds
  // nothing.
  for (const char* line :
       {"damage Crate 20", "damage @CommandsDamageTaker 2.5", "damage Lamp 7",
        "expect field Crate CommandsDamageTaker.taken 22.5", "expect field Crate CommandsDamageTaker.hits 2",
        "expect field Crate CommandsDamageTaker.had_owner false"})
    runner.execute(line);
  EXPECT_EQ(runner.failed(), 0) << out.str();
  EXPECT_EQ(runner.passed(), 3);
}

TEST_F(WeaponsCommands, DamageStopsOnAMissingTargetOrAnAmountThatIsNotANumber) {
  for (const char* line :
       {"damage Nobody 5", "damage Crate lots", "damage Crate \"5\"", "damage Crate", "damage Crate 1 2"})
    EXPECT_THROW(runner.execute(line), ScenarioError) << line;
  // Four of the refused lines name the real Crate, so zero hits shows they were rejected before
  // any damage was sent.
  runner.execute("expect field Crate CommandsDamageTaker.hits 0");
  EXPECT_EQ(runner.failed(), 0) << out.str();
}

}  // namespace
}  // namespace mm::test
