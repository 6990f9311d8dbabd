/*
 * Checks how scenario words become numbers, booleans, members and objects, and the exact text
 * thrown when they do not. Good words are read directly through the arg helpers; bad ones sit in a
 * table of small closures whose ScenarioError text is compared whole. The last test goes through
 * ScenarioRunner::execute instead, so it needs the commands registered first, and shows that a
 * wrong word count ends in the command's own usage line.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "app/command_args.hpp"
#include "app/engine_setup.hpp"
#include "engine/store/store.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

Token word(const char* text) { return Token{text, false}; }
// The quoted flag matters: number and boolean refuse a quoted "5" or "true" although the text
// would parse, while target accepts a quoted "@Probe".
Token quoted(const char* text) { return Token{text, true}; }

class CommandArgs : public EngineTest {
 protected:
  // Members initialise in declaration order, so store and out must stay declared above runner,
  // whose constructor is given both.
  CommandArgs() : store(Store::in_memory()), runner(engine, *store, out) {
    load(R"({"objects": [{"name": "Holder", "components": [{"type": "Probe"}]}]})");
  }
  // The message a check throws, or "" when it throws none.
  static std::string error_of(const std::function<void()>& check) {
    // Only ScenarioError is turned into text; another exception type escapes and fails the test.
    // The tables expect non-empty messages, so a check that wrongly accepts its input shows up as
    // a mismatch with "".
    try {
      check();
    } catch (const ScenarioError& e) {
      return e.what();
    }
    return "";
  }
  std::unique_ptr<Store> store;
  std::ostringstream out;
  ScenarioRunner runner;
};

TEST_F(CommandArgs, GoodWordsReadAsTheirValues) {
  EXPECT_DOUBLE_EQ(arg::number(word("2.5"), "u"), 2.5);
  EXPECT_DOUBLE_EQ(arg::number(word("-1e3"), "u"), -1000.0);
  EXPECT_EQ(arg::whole(word("-7"), "u"), -7);
  EXPECT_TRUE(arg::boolean(word("true"), "u"));
  EXPECT_FALSE(arg::boolean(word("false"), "u"));
  // The result is the position in the list of accepted words, counted from 0: down 0, up 1, move
  // 2.
  EXPECT_EQ(arg::word(word("move"), {"down", "up", "move"}, "u"), 2u);
  // The split is at the first dot, so "Probe.count.x" keeps the nested path "count.x" whole as the
  // member name.
  arg::Member m = arg::member(word("Probe.count.x"));
  EXPECT_EQ(m.cls, "Probe");
  EXPECT_EQ(m.name, "count.x");
  // Addresses are compared, so the helper must return the scene's own object and not an equal
  // copy.
  EXPECT_EQ(&arg::target(runner, word("Holder")), engine.scene()->find_path("Holder"));
  // The @ form looks the object up by a component's class; Holder carries the one Probe in this
  // scene.
  EXPECT_EQ(&arg::target(runner, quoted("@Probe")), engine.scene()->find_path("Holder"));
  const arg::Args two{word("a"), word("b")};
  EXPECT_NO_THROW(arg::need(two, 2, "u"));
  // With two bounds the count may lie anywhere from 1 to 3, so two words pass; the form above
  // wants exactly 2.
  EXPECT_NO_THROW(arg::need(two, 1, 3, "u"));
}

TEST_F(CommandArgs, BadWordsNameTheWordAndTheUsage) {
  const char* u = "frames N";
  const arg::Args two{word("a"), word("b")};
  struct Case {
    const char* what;
    std::function<void()> check;
    std::string message;
  };
  // The closures capture u, two and runner by reference and run in the loop at the end of this
  // test, while all three are still alive. "nan" and "inf" are refused even though common parsers
  // read them as numbers, and the 20-digit value is refused instead of wrapping round.
  const Case cases[] = {
      {"too many", [&] { arg::need(two, 1, u); }, "usage: frames N"},
      {"too few", [&] { arg::need(two, 3, 4, u); }, "usage: frames N"},
      {"none", [&] { arg::need({}, 1, 2, u); }, "usage: frames N"},
      {"a word", [&] { arg::number(word("many"), u); }, "'many' is not a number (usage: frames N)"},
      {"a trailing letter", [&] { arg::number(word("1.5x"), u); }, "'1.5x' is not a number (usage: frames N)"},
      {"a quoted number", [&] { arg::number(quoted("5"), u); }, "'5' is not a number (usage: frames N)"},
      {"an empty text", [&] { arg::number(quoted(""), u); }, "'' is not a number (usage: frames N)"},
      {"not a number", [&] { arg::number(word("nan"), u); }, "'nan' is not a number (usage: frames N)"},
      {"infinity", [&] { arg::number(word("inf"), u); }, "'inf' is not a number (usage: frames N)"},
      {"a fraction", [&] { arg::whole(word("2.5"), u); }, "'2.5' is not a whole number (usage: frames N)"},
      {"too large", [&] { arg::whole(word("99999999999999999999"), u); },
       "'99999999999999999999' is not a whole number (usage: frames N)"},
      {"maybe", [&] { arg::boolean(word("maybe"), u); }, "'maybe' is not true or false (usage: frames N)"},
      {"a quoted true", [&] { arg::boolean(quoted("true"), u); }, "'true' is not true or false (usage: frames N)"},
      {"a fourth word",
       [&] {
         // The message is built from the accepted words: three are joined as "down, up or move",
         // while a single one, as in the dismiss case below, stands alone.
         arg::word(word("tap"), {"down", "up", "move"}, u);
       },
       "'tap' is not down, up or move (usage: frames N)"},
      {"the one word", [&] { arg::word(word("close"), {"dismiss"}, u); }, "'close' is not dismiss (usage: frames N)"},
      {"no dot", [&] { arg::member(word("Probe")); }, "'Probe' is not of the form Class.member"},
      {"no class", [&] { arg::member(word(".count")); }, "'.count' is not of the form Class.member"},
      {"no member", [&] { arg::member(word("Probe.")); }, "'Probe.' is not of the form Class.member"},
      {"nothing there", [&] { arg::target(runner, word("Nowhere")); }, "target Nowhere refers to nothing"},
      {"an unknown class", [&] { arg::target(runner, word("@Nobody")); }, "unknown class 'Nobody' in target @Nobody"},
  };
  // The label is printed on a mismatch, since the message alone may not tell which row failed.
  for (const Case& c : cases) EXPECT_EQ(error_of(c.check), c.message) << c.what;
}

// Every command checks its count with the shared helper and shows its own usage.
TEST_F(CommandArgs, EveryCommandShowsItsUsageOnAWrongCount) {
  // The table below mixes store, scene, input, advert and view commands, so all groups must be
  // registered before the first line runs.
  add_all_commands(runner);
  struct Case {
    const char* line;
    const char* usage;
  };
  // Rows have too few or too many words. "expect field a b c d" names no object of the scene and
  // still has to answer with the usage, so the count must be checked before a target is looked up.
  const Case cases[] = {
      {"seed", "seed N"},
      {"frame-time 1 2", "frame-time SECONDS"},
      {"frames", "frames N"},
      {"seconds", "seconds S"},
      {"expect time-scale", "expect time-scale V"},
      {"store set-int k", "store set-int KEY V"},
      {"store set-float k 1 2", "store set-float KEY V"},
      {"expect store-int k", "expect store-int KEY V"},
      {"expect store-float", "expect store-float KEY V"},
      {"load", "load SCENE"},
      {"expect scene", "expect scene NAME"},
      {"expect count-tag t", "expect count-tag TAG N"},
      {"call Holder", "call TARGET Class.Operation [ARG]"},
      {"set Holder Probe.count", "set TARGET Component.field V"},
      {"static set Picker.levelNo", "static set Class.field V"},
      {"expect static", "expect static Class.field V"},
      {"teleport Holder 1 2", "teleport TARGET X Y Z"},
      {"print", "print TARGET"},
      {"expect active Holder", "expect active TARGET true|false"},
      {"expect active-self Holder true 1", "expect active-self TARGET true|false"},
      {"expect text Holder", "expect text TARGET \"...\""},
      {"expect field a b c d", "expect field [TARGET] Class.field V"},
      {"expect position Holder 1 2", "expect position TARGET X Y Z [TOL]"},
      {"expect log", "expect log \"LINE\""},
      {"touch Holder", "touch TARGET OTHER"},
      {"damage Holder", "damage TARGET AMOUNT"},
      {"expect sound Holder", "expect sound TARGET playing|stopped"},
      {"key down", "key down|up NAME"},
      {"axis Horizontal", "axis NAME VALUE"},
      {"pointer down 1", "pointer down|up X Y, or pointer move X Y"},
      {"click", "click TARGET"},
      {"ads", "ads dismiss|tap-close"},
      {"screenshot", "screenshot FILE"},
      {"expect distance Holder Holder", "expect distance A B MAX"},
      {"expect camera", "expect camera TARGET|none"},
      {"expect on-screen Holder true 1", "expect on-screen TARGET [true|false]"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(error_of([&] { runner.execute(c.line); }), std::string("usage: ") + c.usage) << c.line;
  // A malformed line throws and is counted neither as a passed nor as a failed expectation.
  EXPECT_EQ(runner.passed() + runner.failed(), 0);
}

}  // namespace
}  // namespace mm::test
