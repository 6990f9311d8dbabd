// The windowed run's developer console: scenario-runner lines on the live engine, the reply
// being what the runner printed or the reason a line was refused.
#include <gtest/gtest.h>

#include "app/console.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/store/store.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

class Console : public EngineTest {
 protected:
  Console() : store(Store::in_memory()), console(engine, *store) {
    load(R"({"objects": [{"name": "Holder", "components": [{"type": "Probe", "count": 2}]},
                         {"name": "Box", "position": [5, 0, 0]}]})");
  }
  // Must stay above console, which is constructed from *store and is then destroyed before it.
  std::unique_ptr<Store> store;
  LiveConsole console;
};

TEST_F(Console, EachLineActsOnTheLiveSceneAndRepliesWithWhatTheRunnerSaid) {
  struct Case {
    const char* line;
    const char* reply;  // the whole reply, or the part it must contain when `contains`
    bool contains;
  };
  // The rows share one console and run in order, so later rows depend on earlier ones: once count
  // is set to 7, expecting 7 holds, expecting 8 reports "found 7", and print shows 7.
  const Case cases[] = {
      {"teleport Box 1 2 3", "ok", false},
      {"set Holder Probe.count 7", "ok", false},
      {"expect field Holder Probe.count 7", "expect held", false},
      {"expect position Box 1 2 3", "expect held", false},
      {"expect field Holder Probe.count 8", "expected Probe.count = 8, found 7", true},
      {"print Holder", "\"count\": 7", true},
      {"print Box", "\"path\": \"Box\"", true},
      {"bogus 1 2", "error: unknown command 'bogus'", false},
      {"teleport Nowhere 1 2 3", "error: ", true},
      {"set Holder Probe.nope 1", "has no field 'nope'", true},
      {"teleport Box 1 2", "error: usage: teleport TARGET X Y Z", true},
  };
  for (const Case& c : cases) {
    std::string reply = console.run(c.line);
    if (c.contains) EXPECT_NE(reply.find(c.reply), std::string::npos) << c.line << " -> " << reply;
    else EXPECT_EQ(reply, c.reply) << c.line;
  }
  // Still where the first row put it: the later teleport with only two coordinates was refused
  // without moving Box part of the way.
  EXPECT_EQ(engine.scene()->find_path("Box")->position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(get("Holder").count, 7);
}

TEST_F(Console, ARefusedLineChangesNothingAndTheNextOneStillRuns) {
  // rfind with position 0 can match only at the start, so this tests for the "error: " prefix
  // whatever reason follows.
  EXPECT_EQ(console.run("set Holder Probe.count \"many\"").rfind("error: ", 0), 0u);
  EXPECT_EQ(get("Holder").count, 2);
  EXPECT_EQ(console.run("call Holder Probe.Add 3"), "ok");
  // The scene's 2 plus 3; a leftover from the refused set would show up in this sum.
  EXPECT_EQ(get("Holder").count, 5);
  EXPECT_EQ(console.run("frames 2"), "ok");
  // Exactly 2 also means that the earlier set and call lines advanced no frames themselves.
  EXPECT_EQ(engine.time().frame, 2u) << "frames run on the live engine";
}

}  // namespace
}  // namespace mm::test
