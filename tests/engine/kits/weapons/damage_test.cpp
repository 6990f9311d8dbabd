/*
 * Checks that apply_damage hands a DamagePack to every behaviour on the hit object that answers
 * the ApplyDamage message, and returns how many did. The robot mixes answering and silent
 * behaviours and has a child of its own, so both the count and the reach can be seen.
 */
#include "weapons_fixture.hpp"

namespace mm::test {
namespace {

// A second kind of receiver, so a hit can be seen reaching more than one behaviour.
class Armour : public Behaviour {
 public:
  float absorbed = 0.0f;
  void ApplyDamage(const DamagePack& p) { absorbed += p.amount; }
  // Registering the method under this message name is what makes Armour a receiver; it shares no
  // damage base class with HitLog.
  static void describe(TypeBuilder<Armour>& t) { t.message("ApplyDamage", &Armour::ApplyDamage); }
};

class DamageTest : public WeaponsTest {
 protected:
  DamageTest() {
    register_type<Armour, Behaviour>("Armour");
    load(R"({"objects": [
      {"name": "Robot", "components": [{"type": "HitLog"}, {"type": "Probe"}, {"type": "Armour"}, {"type": "HitLog"}],
       "children": [{"name": "Arm", "components": [{"type": "HitLog"}]}]},
      {"name": "Lamp", "components": [{"type": "Probe"}]}]})");
  }
};

TEST_F(DamageTest, ReachesEveryAnsweringBehaviourOfTheHitObjectAndNoOther) {
  DamagePack p{15.0f, &object("Lamp"), {1, 2, 3}, {0, 0, 1}};
  // Two HitLogs and the Armour answer; the Probe does not and is left out of the count.
  EXPECT_EQ(apply_damage(object("Robot"), p), 3);
  const auto& robot = object("Robot").components();
  // Positions of the two HitLogs in the scene's component list. The static_cast below relies on
  // them, so reordering that list means changing these.
  for (int i : {0, 3}) {
    const auto& got = static_cast<HitLog&>(*robot[static_cast<std::size_t>(i)]).hits;
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FLOAT_EQ(got[0].amount, 15.0f);
    EXPECT_EQ(got[0].owner.get(), &object("Lamp"));
    EXPECT_FLOAT_EQ(got[0].point.y, 2.0f);
  }
  EXPECT_FLOAT_EQ(get<Armour>("Robot").absorbed, 15.0f);
  EXPECT_TRUE(hits("Robot/Arm").empty()) << "children are not the hit object";
}

TEST_F(DamageTest, AnObjectWithoutReceiversTakesItQuietly) {
  std::size_t errors = engine.log().count(LogLevel::Error);
  EXPECT_EQ(apply_damage(object("Lamp"), DamagePack{5.0f, {}, {}, {}}), 0);
  EXPECT_EQ(engine.log().count(LogLevel::Error), errors);
}

}  // namespace
}  // namespace mm::test
