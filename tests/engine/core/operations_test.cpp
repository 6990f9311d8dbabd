/*
 * Reaches methods of behaviours without calling them directly: by the name of a registered
 * operation, by a member function that the registry maps to the same operation, and by messages
 * sent to a whole object. The first two return whether the call was carried out; a message returns
 * how many behaviours answered. The fixture's constructor registers the types before a scene is
 * built. Unknown names and wrong argument kinds are logged, while programming errors also stop a
 * debug build.
 */
#include "core_fixture.hpp"

namespace mm::test {
namespace {

// A type of its own, so a plain float is refused in its place although it holds the same data.
struct Hit {
  float amount = 0;
};

class Target : public Behaviour {
 public:
  float taken = 0;
  // Adds up instead of overwriting, so a message delivered twice would show as 20 where 10 is
  // expected.
  void ApplyDamage(const Hit& h) { taken += h.amount; }
};

// An operation declared in a base class and registered for the derived one.
class Switch : public Behaviour {
 public:
  int flips = 0;
  void Flip() { ++flips; }
};
class Lamp : public Switch {};

class Operations : public CoreTest {
 protected:
  Operations() {
    TypeInfo& target = register_component_type<Target, Behaviour>("Target");
    // The constructor runs again for each test, so entries are added only while the type's table
    // is still empty.
    if (target.messages.empty()) OperationBuilder<Target>(target).message("ApplyDamage", &Target::ApplyDamage);
    register_component_type<Switch, Behaviour>("Switch");
    TypeInfo& lamp = register_component_type<Lamp, Switch>("Lamp");
    if (lamp.ops.empty()) OperationBuilder<Lamp>(lamp).op("Flip", &Lamp::Flip);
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
  // The text is not converted to a number: a refused call returns false and runs nothing, so the
  // count stays at 1 + 5 = 6.
  EXPECT_FALSE(invoke_operation(p, "Add", std::string("five")));
  EXPECT_FALSE(invoke_operation(p, "Missing", {}));
  EXPECT_EQ(p.count, 6);
  EXPECT_EQ(log_lines(engine.log(), LogLevel::Error),
            (Lines{"A: Probe.Add takes an integer", "A: Probe has no operation 'Missing'"}));
}

TEST_F(Operations, AreCalledByMemberFunctionAsTheyAreByName) {
  start([](Scene& s) { add_probe(s.create_inert("A"), "probe"); });
  Probe& p = get("A");
  EXPECT_TRUE(invoke_operation(p, &Probe::Bump));
  EXPECT_TRUE(invoke_operation(p, &Probe::Add, 5));
  EXPECT_TRUE(invoke_operation(p, &Probe::Rename, "renamed"));
  EXPECT_EQ(p.count, 6);
  EXPECT_EQ(p.label, "renamed");
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0u);
  // The registry hands back the entry the name finds, so both forms share one operation.
  EXPECT_EQ(find_op_for(p.type(), &Probe::Add), p.type()->find_op("Add"));
  EXPECT_EQ(find_op_for(p.type(), &Probe::NotAnOperation), nullptr);
}

TEST_F(Operations, AnInheritedMemberRegisteredForTheDerivedTypeIsFound) {
  start([](Scene& s) { s.create_inert("L").add_component<Lamp>(); });
  Lamp& lamp = get<Lamp>("L");
  EXPECT_TRUE(invoke_operation(lamp, &Lamp::Flip));  // &Lamp::Flip is a member of Switch
  EXPECT_TRUE(invoke_operation(lamp, "Flip", {}));
  EXPECT_EQ(lamp.flips, 2);
}

#ifdef NDEBUG
TEST_F(Operations, AMemberFunctionThatIsNoOperationIsALoggedErrorAndDoesNotRun) {
  start([](Scene& s) { add_probe(s.create_inert("A"), "probe"); });
  // Drops the lines written while the scene was built, so an empty journal afterwards speaks for
  // the refused call alone.
  journal().clear();
  EXPECT_FALSE(invoke_operation(get("A"), &Probe::NotAnOperation));
  EXPECT_TRUE(journal().empty());
  ASSERT_EQ(engine.log().count(LogLevel::Error), 1u);
  EXPECT_NE(std::prev(engine.log().end())
                ->text.find("A: Probe.invoke_operation: the member function given is not a "
                            "registered operation of Probe (" __FILE__ ":"),
            std::string::npos)
      << std::prev(engine.log().end())->text;
}
#else
TEST_F(Operations, AMemberFunctionThatIsNoOperationStopsADebugBuild) {
  start([](Scene& s) { add_probe(s.create_inert("A"), "probe"); });
  // The message names the file of the call, and the pattern accepts any line number, so moving
  // this test does not break it.
  EXPECT_DEATH(invoke_operation(get("A"), &Probe::NotAnOperation), "operations_test.cpp:[0-9]+: assertion failed");
}
#endif

TEST_F(Operations, AMessageReachesEveryAnsweringBehaviourAndNeedsNoReceiver) {
  Scene& s = start([](Scene& s) {
    SceneObject& two = s.create_inert("Two");
    two.add_component<Target>();
    add_probe(two, "probe");
    two.add_component<Target>();
    add_probe(s.create_inert("None"), "probe");
  });
  // The Probe between the two Targets has no such message; it is passed over without ending the
  // delivery and is not counted.
  EXPECT_EQ(send_message(*s.find_path("Two"), "ApplyDamage", Hit{10}), 2);
  for (const auto& c : s.find_path("Two")->components()) {
    if (auto* t = dynamic_cast<Target*>(c.get())) {
      EXPECT_FLOAT_EQ(t->taken, 10);
    }
  }
  EXPECT_EQ(send_message(*s.find_path("None"), "ApplyDamage", Hit{10}), 0);
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0u);
}

TEST_F(Operations, AMessageWithAnArgumentOfAnotherTypeIsAProgrammingError) {
  Scene& s = start([](Scene& s) { s.create_inert("T").add_component<Target>(); });
  SceneObject& t = *s.find_path("T");
#ifdef NDEBUG
  // The result counts behaviours that know the message, even though the handler does not run for a
  // wrong argument.
  EXPECT_EQ(send_message(t, "ApplyDamage", 10.0f), 1);  // a float, not a Hit
  EXPECT_EQ(send_message(t, "ApplyDamage"), 1);         // nothing at all
  EXPECT_FLOAT_EQ(get<Target>("T").taken, 0);
  // Two wrong sends leave a single error line.
  ASSERT_EQ(engine.log().count(LogLevel::Error), 1u);
  EXPECT_NE(
      std::prev(engine.log().end())->text.find("Target message 'ApplyDamage' was sent an argument of another type"),
      std::string::npos)
      << std::prev(engine.log().end())->text;
#else
  EXPECT_DEATH(send_message(t, "ApplyDamage", 10.0f),
               "Target message 'ApplyDamage' was sent an argument of another type");
#endif
  // A correct message still arrives after the wrong ones. The total is 2 in both builds, since
  // EXPECT_DEATH makes its call in a child process and leaves this Target untouched.
  EXPECT_EQ(send_message(t, "ApplyDamage", Hit{2}), 1);
  EXPECT_FLOAT_EQ(get<Target>("T").taken, 2);
}

}  // namespace
}  // namespace mm::test
