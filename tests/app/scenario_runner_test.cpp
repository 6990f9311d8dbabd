/*
 * Runs small scenario texts through ScenarioRunner against a test engine and an in-memory store,
 * then checks the exit status and the text the runner prints. Each text goes through a temporary
 * file, because the messages under test give line numbers. Two outcomes are kept apart: a failed
 * expect is counted and the run goes on, while an error stops the scenario at its line. Both give
 * status 1, so the tests also read the summary line to tell which one happened. Output gathers in
 * one stream for the length of a test, over as many runs as it makes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/scenario.hpp"
#include "engine/store/store.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

// Registered by address as a static field, so it has to outlive the fixtures; commands such as
// "static set" write straight to it.
int g_levelNo = 0;

// Member order matters: the runner is given the store and the output stream, so both are declared,
// and therefore built, before it. They are also destroyed after it.
class Runner : public EngineTest {
 protected:
  Runner() : store(Store::in_memory()), runner(engine, *store, out) {
    TypeRegistry::get().add_static("Picker.levelNo", &g_levelNo);
    // The variable outlives each test, so a level number set by one scenario would otherwise still
    // be there in the next.
    g_levelNo = 0;
  }
  // Runs a scenario text; returns the exit status.
  int run(const std::string& text) {
    auto path = std::filesystem::temp_directory_path() / ("scenario-" + std::to_string(::getpid()) + ".scn");
    std::ofstream(path) << text;
    int status = runner.run_file(path);
    std::filesystem::remove(path);
    return status;
  }
  // The summary is the last thing a run prints. A newline at the end adds no empty last line,
  // since getline then finds nothing more to read; with no output at all the result is an empty
  // string.
  std::string last_line() {
    std::string s = out.str(), line, last;
    std::istringstream in(s);
    while (std::getline(in, line)) last = line;
    return last;
  }
  std::unique_ptr<Store> store;
  std::ostringstream out;
  ScenarioRunner runner;
};

TEST_F(Runner, APassingScenarioCountsItsExpectsAndExitsZero) {
  // The summary's 10 counts the expect lines alone; load, frames, store, static and seconds add
  // nothing. "expect active Missing/Path false" passes, so a path that leads to no object counts
  // as not active and is no error.
  int status = run(R"(# the fixture's first scene
load First
frames 1
expect scene First
store set-int count1 3
expect store-int count1 3
store set-float coins 12.5
expect store-float coins 12.5
static set Picker.levelNo 4
load Second
seconds 0.5
expect scene Second
expect static Picker.levelNo 4
expect active Reader true
expect active Missing/Path false
expect count-tag Untagged 1
expect position Reader 0 0 0
expect time-scale 1
)");
  EXPECT_EQ(status, 0) << out.str();
  EXPECT_EQ(last_line(), "scenarios: 10 passed, 0 failed");
}

TEST_F(Runner, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
  int status = run("\xEF\xBB\xBFload First\nframes 1\nexpect scene First\n");
  EXPECT_EQ(status, 0) << out.str();
  // The literal is split after \xBF because a hex escape takes in every hex digit that follows,
  // and the f of "frames" is one. The l of "load" is not, so the first text needs no split.
  EXPECT_EQ(last_line(), "scenarios: 1 passed, 0 failed");
  // Only there: further on it is part of a word.
  EXPECT_EQ(run("load First\n\xEF\xBB\xBF"
                "frames 1\n"),
            1);
  EXPECT_NE(out.str().find(":2: error: unknown command '\xEF\xBB\xBF"
                           "frames'"),
            std::string::npos)
      << out.str();
}

TEST_F(Runner, AnIntegerArgumentBeyond32BitsIsRefusedNotWrapped) {
  // Cut to 32 bits, 99999999999 would become 1215752191, a believable number that Add would take
  // without complaint. The message has to show the number as it was written.
  EXPECT_EQ(run("load Inline\nframes 1\ncall Holder Probe.Add 99999999999\n"), 1);
  EXPECT_NE(
      out.str().find(":3: error: Probe.Add takes a 32-bit integer (-2147483648 to 2147483647), found 99999999999"),
      std::string::npos)
      << out.str();
}

TEST_F(Runner, AFrameBudgetStopsTheRunWhenItIsSpent) {
  runner.set_frame_budget(5);
  EXPECT_EQ(run("load First\nframes 3\nframes 2\nexpect scene First\nframes 1\nexpect scene First\n"), 1);
  EXPECT_NE(out.str().find(":5: error: the run's budget of frames is spent (0 left, asked for 1)"), std::string::npos)
      << out.str();
  EXPECT_EQ(engine.time().frame, 5u);
}

TEST_F(Runner, AFailedExpectNamesTheLineWhatWasExpectedAndWhatWasFoundAndGoesOn) {
  int status = run("store set-int a 1\nexpect store-int a 2\nexpect store-int a 1\n");
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.str().find(":2: expected a = 2, found 1"), std::string::npos) << out.str();
  EXPECT_EQ(last_line(), "scenarios: 1 passed, 1 failed");
}

TEST_F(Runner, TargetsReachBehavioursTheirFieldsAndListEntries) {
  // "@Probe" reaches an object through its component, "@Probe.other" follows a reference held in a
  // field, and "@Probe.items[N]" takes an entry of a list. An entry without an active object
  // behind it gives false and does not stop the scenario. The count of 1 on "@Probe.other" is that
  // object's own, apart from the 5 added to the first Probe.
  int status = run(R"(load Inline
frames 1
call @Probe Probe.Add 5
expect field @Probe Probe.count 5
expect field Probe.count 5
set Holder Probe.label "renamed"
expect field Holder Probe.label "renamed"
teleport @Probe.other 1 2 3
expect position Friend 1 2 3
expect active @Probe.other true
expect active @Probe.items[0] false
expect active @Probe.items[7] false
call @Probe.other Probe.Bump
expect field @Probe.other Probe.count 1
set Holder Probe.enabled false
expect field Holder Probe.enabled false
)");
  EXPECT_EQ(status, 0) << out.str();
}

TEST_F(Runner, ExpectLogSeesOnlyLinesWrittenSinceTheLastExpectLog) {
  engine.log().info("before");
  // The first expect finds the line logged before the run and moves the starting point past it, so
  // the same expect fails the second time.
  int status = run("expect log \"before\"\nexpect log \"before\"\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(last_line(), "scenarios: 1 passed, 1 failed");
}

TEST_F(Runner, SpawnCopiesAContentTemplateOrATestsOwnFileBesideTheScenario) {
  // The file lies in the temporary folder, where run() also puts the scenario, so its bare name is
  // enough to find it. It is spawned twice: the tag count is 2, while the position check by name
  // finds the first copy, at -4 0 5.
  auto file = std::filesystem::temp_directory_path() / ("Dummy-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"({"name": "Dummy", "tag": "Dummy", "components": [{"type": "Probe", "label": "dummy"}]})";
  int status = run("load First\nframes 1\nspawn Spark 1 2 3\nspawn " + file.filename().string() + " -4 0 5\nspawn " +
                   file.filename().string() +
                   " 0 0 0\nframes 1\n"
                   "expect position Spark 1 2 3\nexpect field Spark Probe.label \"spark\"\n"
                   "expect position Dummy -4 0 5\nexpect count-tag Dummy 2\n");
  std::filesystem::remove(file);
  EXPECT_EQ(status, 0) << out.str();
  EXPECT_EQ(last_line(), "scenarios: 4 passed, 0 failed");
}

// Values the JSON reader refuses (too large for a double, nested too deep) stop the scenario
// with the reason, as any other bad line does; none ends the program.
TEST_F(Runner, ValuesTooLargeOrTooDeepStopTheScenarioWithTheReason) {
  // Far beyond the limit of 256 levels, and long enough that echoing it would break the size check
  // below.
  const std::string deep(100000, '[');
  // 1e400 is beyond a double (about 1.8e308), so it is refused while the value is being read.
  // 1e308 fits a double and gets past the reader, but not into the float field, whose limit is
  // about 3.4e38; that message therefore comes from the field.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"set Spark Probe.speed [1e400]", "'[1e400]': not valid JSON: line 1: number overflow parsing '1e400'"},
      {"set @Probe Probe.items [1, 2, {\"a\": -1e999}]", "number overflow parsing '-1e999'"},
      {"set Spark Probe.speed 1e400", "'1e400' is too large a number"},
      {"set Spark Probe.speed 1e308", "Probe.speed: expected a finite number, found the number 1e+308"},
      {"set Spark Probe.items " + deep, "lists and objects nested deeper than 256 levels"},
  };
  for (const auto& [line, message] : cases) {
    SCOPED_TRACE(line.substr(0, 60));
    // The stream keeps the output of earlier cases, which could satisfy the searches below and
    // would add to the size.
    out.str("");
    int status = run("load First\nframes 1\nspawn Spark 0 0 0\n" + line + "\nexpect scene First\n");
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.str().find(":4: error: "), std::string::npos) << out.str().substr(0, 400);
    EXPECT_NE(out.str().find(message), std::string::npos) << out.str().substr(0, 400);
    EXPECT_LT(out.str().size(), 2000u);  // the bad value is not echoed whole
    // No expect was counted either way: the one after the bad line never ran, and the bad line
    // itself is an error and not a failed expect.
    EXPECT_EQ(last_line(), "scenarios: 0 passed, 0 failed");
  }
}

// A whole number too large for 64 bits is still a number, not the largest integer.
TEST_F(Runner, AnIntegerBeyondSixtyFourBitsIsReadAsADouble) {
  // The largest unsigned 64-bit integer is about 1.8e19. The double nearest to
  // 99999999999999999999 is 1e20 exactly, as doubles of that size lie thousands apart.
  nlohmann::json v = ScenarioRunner::parse_value(Token{"99999999999999999999", false});
  ASSERT_TRUE(v.is_number_float()) << v.dump();
  EXPECT_DOUBLE_EQ(v.get<double>(), 1e20);
}

// One scenario line that must stop the run, with the start of the message it must give.
struct BadLine {
  const char* line;
  const char* message;
};

// Joins the fixture with a table parameter, so each bad line is a test of its own with a fresh
// engine, store and output.
class RunnerErrors : public Runner, public ::testing::WithParamInterface<BadLine> {};

TEST_P(RunnerErrors, StopTheScenarioWithTheFileLineAndReason) {
  // The bad line is always the third, after a loaded scene and one frame, so the one ":3:" serves
  // the whole table.
  int status = run(std::string("load First\nframes 1\n") + GetParam().line + "\nexpect scene First\n");
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.str().find(":3: error: " + std::string(GetParam().message)), std::string::npos) << out.str();
  EXPECT_EQ(last_line(), "scenarios: 0 passed, 0 failed");  // nothing after the error ran
}

// Messages are matched from their start and may stop early, as the one for the unreadable template
// file does before the path. Several values sit just past a limit: 1000001 frames, or -2147483649
// for a 32-bit integer. In the text that is not UTF-8, bytes are counted from 1: 19 up to the
// space after Holder, then the quote, c, a, f, and the bad byte is the 24th.
INSTANTIATE_TEST_SUITE_P(
    Table, RunnerErrors,
    ::testing::Values(
        BadLine{"jump Holder", "unknown command 'jump'"},
        BadLine{"expect colour Holder red", "unknown command 'expect colour'"},
        BadLine{"call @Nobody Probe.Bump", "unknown class 'Nobody'"},
        BadLine{"call Holder Probe.Bump", "object 'Holder' has no Probe"},
        BadLine{"call Nowhere Probe.Bump", "target Nowhere refers to nothing"},
        BadLine{"call Holder SceneSwitcher.Fly", "SceneSwitcher has no operation 'Fly'"},
        BadLine{"set Holder SceneSwitcher.colour 3", "SceneSwitcher has no field 'colour'"},
        BadLine{"static set Picker.nothing 1", "unknown static field 'Picker.nothing'"},
        BadLine{"spawn Nothing 0 0 0", "spawn: Nothing: missing template 'Nothing'"},
        BadLine{"spawn Nope.json 0 0 0", "spawn: cannot read the template file "},
        BadLine{"spawn Spark 0 up 0", "'up' is not a number"},
        BadLine{"frames many", "'many' is not a whole number (usage: frames N)"},
        BadLine{"frames 99999999999999999999", "'99999999999999999999' is not a whole number (usage: frames N)"},
        BadLine{"frames 1000001", "frames: N must be from 0 to 1000000, found 1000001"},
        BadLine{"expect text Holder \"caf\xE9\"", "the line is not UTF-8 text (byte 24)"},
        BadLine{"frame-time nan", "'nan' is not a number (usage: frame-time SECONDS)"},
        BadLine{"frame-time inf", "'inf' is not a number (usage: frame-time SECONDS)"},
        BadLine{"frame-time 1e30", "frame-time must be above 0 and at most 1 second, found 1e30"},
        BadLine{"frame-time 0", "frame-time must be above 0 and at most 1 second, found 0"},
        BadLine{"seconds inf", "'inf' is not a number (usage: seconds S)"},
        BadLine{"seconds 1e30", "seconds: S is more than 1000000 frames at this frame time, found 1e30"},
        BadLine{"store set-int k 99999999999",
                "store set-int: V must be a 32-bit integer (-2147483648 to 2147483647), found 99999999999"},
        BadLine{"store set-int k -2147483649", "store set-int: V must be a 32-bit integer"},
        BadLine{"teleport Holder nan 0 0", "'nan' is not a number (usage: teleport TARGET X Y Z)"},
        BadLine{"teleport Holder 0 1e39 0", "'1e39' is too large a number (at most about 3.4e38)"},
        BadLine{"expect text Holder \"open", "a quoted text is not closed"},
        BadLine{"expect active Holder", "usage: expect active TARGET true|false"},
        BadLine{"expect active @Probe.items[x] true",
                "the index in target @Probe.items[x] must be a whole number from 0, found 'x'"},
        BadLine{"expect active @Probe.items[1x] true",
                "the index in target @Probe.items[1x] must be a whole number from 0, found '1x'"},
        BadLine{"expect active @Probe.items[-1] true",
                "the index in target @Probe.items[-1] must be a whole number from 0, found '-1'"},
        BadLine{"expect active @Probe.items[] true",
                "the index in target @Probe.items[] must be a whole number from 0, found ''"},
        BadLine{"expect active @Probe.items[99999999999] true",
                "the index in target @Probe.items[99999999999] must be a whole number from 0, found "
                "'99999999999'"}));

}  // namespace
}  // namespace mm::test
