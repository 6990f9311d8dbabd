#include "core_fixture.hpp"

namespace mm::test {
namespace {

struct Hit {
  float amount = 0;
};

class Target : public Behaviour {
 public:
  float taken = 0;
  void ApplyDamage(const Hit& h) { taken += h.amount; }
};

class Operations : public CoreTest {
 protected:
  Operations() {
    TypeInfo& target = register_component_type<Target, Behaviour>("Target");
    if (target.messages.empty()) OperationBuilder<Target>(target).message("ApplyDamage", &Target::ApplyDamage);
  }
};

TEST_F(Operations, AreCalledByNameWithTheirArgumentKind) {
  start([](Scene& s) { add_probe(s.create_inert("A"), "probe"); });
  Probe& p = get("A");
  EXPECT_TRUE(invoke_operation(p, "Bump", {}));
  EXPECT_TRUE(invoke_operation(p, "Add", 5));
  EXPECT_TRUE(invoke_operation(p, "Rename", std::string("renamed")));
  EXPECT_EQ(p.count, 6);
  EXPECT_EQ(p.label, "renamed");
  EXPECT_FALSE(invoke_operation(p, "Add", std::string("five")));
  EXPECT_FALSE(invoke_operation(p, "Missing", {}));
  EXPECT_EQ(p.count, 6);
  EXPECT_EQ(engine.log().count(LogLevel::Error), 2u);
}

TEST_F(Operations, AMessageReachesEveryAnsweringBehaviourAndNeedsNoReceiver) {
  Scene& s = start([](Scene& s) {
    SceneObject& two = s.create_inert("Two");
    two.add_component<Target>();
    add_probe(two, "probe");
    two.add_component<Target>();
    add_probe(s.create_inert("None"), "probe");
  });
  EXPECT_EQ(send_message(*s.find_path("Two"), "ApplyDamage", Hit{10}), 2);
  for (const auto& c : s.find_path("Two")->components())
    if (auto* t = dynamic_cast<Target*>(c.get())) EXPECT_FLOAT_EQ(t->taken, 10);
  EXPECT_EQ(send_message(*s.find_path("None"), "ApplyDamage", Hit{10}), 0);
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace mm::test
