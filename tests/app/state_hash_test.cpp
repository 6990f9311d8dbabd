// The state hash sees what it is meant to (poses to 1e-4, flags, fields, statics, store,
// time, the generator) and nothing finer; the commands print and check it.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "app/commands_state.hpp"
#include "app/scenario.hpp"
#include "app/state_hash.hpp"
#include "engine/store/store.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

// Stands in for a game's static field; the hash reads it through the registry under the name
// HashProbe.round.
int g_round = 0;

class StateHash : public EngineTest {
 protected:
  // The scene has what the text test looks for: a child, two root objects in a known order, and a
  // reference from B to A.
  StateHash() : store(Store::in_memory()) {
    TypeRegistry::get().add_static("HashProbe.round", &g_round);
    g_round = 0;
    load(R"({"objects": [
      {"name": "A", "position": [1, 2, 3], "components": [{"type": "Probe", "label": "a", "count": 2}],
       "children": [{"name": "Child"}]},
      {"name": "B", "components": [{"type": "Probe", "label": "b", "other": "A"}]}
    ]})");
  }
  // Reads the store pointer on each call, so a test may replace the store between two hashes.
  std::uint64_t hash() { return state_hash(engine, store.get()); }
  // The path must exist in the scene, as the result is dereferenced unchecked.
  SceneObject& object(const char* path) { return *engine.scene()->find_path(path); }
  std::unique_ptr<Store> store;
};

// One change to a fresh state, and whether the hash has to notice it.
struct Change {
  const char* what;
  std::function<void(Engine&, Store&, SceneObject& a)> apply;
  bool counts;
};

TEST_F(StateHash, ChangesWhatItCoversAndNothingFiner) {
  // Positions count in steps of 1e-4. An x of 1 is 10000 steps, and 2e-4 more makes 10002, a
  // different hash; a y of 2 with 2e-5 more is 20000.2 steps, which is still 20000.
  const Change changes[] = {
      {"a position 2e-4 m away",
       [](Engine&, Store&, SceneObject& a) { a.set_position(a.position() + glm::vec3(2e-4f, 0, 0)); }, true},
      {"a position 2e-5 m away",
       [](Engine&, Store&, SceneObject& a) { a.set_position(a.position() + glm::vec3(0, 2e-5f, 0)); }, false},
      {"a turn", [](Engine&, Store&, SceneObject& a) { a.set_rotation(glm::angleAxis(0.01f, glm::vec3(0, 1, 0))); },
       true},
      {"an object switched off", [](Engine&, Store&, SceneObject& a) { a.set_active(false); }, true},
      {"a field", [](Engine&, Store&, SceneObject& a) { a.get_component<Probe>()->count = 3; }, true},
      {"a float field by 1e-6", [](Engine&, Store&, SceneObject& a) { a.get_component<Probe>()->speed = 1e-6f; },
       false},
      {"a component disabled", [](Engine&, Store&, SceneObject& a) { a.get_component<Probe>()->set_enabled(false); },
       true},
      {"a static", [](Engine&, Store&, SceneObject&) { g_round = 5; }, true},
      {"a store key", [](Engine&, Store& s, SceneObject&) { s.set_int("coins", 1); }, true},
      {"a store float", [](Engine&, Store& s, SceneObject&) { s.set_float("volume", 0.5f); }, true},
      {"a draw from the generator", [](Engine& e, Store&, SceneObject&) { e.random().next_u32(); }, true},
      {"a frame", [](Engine& e, Store&, SceneObject&) { e.frame(1.0 / 60.0); }, true},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    // Each change on a fresh state: the scene again, the store and static cleared.
    load(R"({"objects": [{"name": "A", "position": [1, 2, 3], "components": [{"type": "Probe", "label": "a"}]}]})");
    store = Store::in_memory();
    g_round = 0;
    // An earlier case may have drawn from the generator. The engine's time is not put back, which
    // does no harm: the hash to compare with is taken anew in each turn.
    engine.random().reseed(0);
    std::uint64_t before = hash();
    // Taking the hash must not disturb what it covers; if it did, every case below would seem to
    // count.
    EXPECT_EQ(hash(), before) << "the hash of one state changed without a change";
    c.apply(engine, *store, object("A"));
    EXPECT_EQ(hash() != before, c.counts);
  }
}

TEST_F(StateHash, TheTextNamesObjectsInSceneOrderWithTheirFieldsAndRefsByPath) {
  // Put in reverse order on purpose, so that sorted keys in the text cannot come from the order of
  // insertion.
  store->set_int("b", 2);
  store->set_int("a", 1);
  std::string text = state_text(engine, store.get());
  // Gives the offset of a piece of the text and fails the test if it is absent. Comparing two
  // offsets proves the order; a call whose result is dropped checks presence alone.
  auto at = [&](const std::string& s) {
    auto p = text.find(s);
    EXPECT_NE(p, std::string::npos) << s << " in\n" << text;
    return p;
  };
  EXPECT_LT(at("object A active 11 pose [[10000,20000,30000]"), at("object A/Child active 11"));
  EXPECT_LT(at("object A/Child"), at("object B active 11"));
  at("\"count\":2");
  at("\"other\":\"A\"");
  at("static HashProbe.round 0");
  EXPECT_LT(at("store \"a\" int 1"), at("store \"b\" int 2"));  // keys in order, whatever the insertion order
}

TEST_F(StateHash, TheCommandsPrintAndCheckTheHash) {
  std::ostringstream out;
  ScenarioRunner runner(engine, *store, out);
  add_state_commands(runner);
  const std::string expected = hash_hex(hash());
  runner.execute("state-hash");
  EXPECT_EQ(out.str(), "state-hash: " + expected + " (frame 0)\n");
  runner.execute("expect state-hash " + expected);
  // Well formed but wrong, so it counts as a failed expect. The lines in the loop below are
  // malformed (too short, upper case, no hash, a word too many) and throw instead, leaving both
  // counts as they are.
  runner.execute("expect state-hash 0123456789abcdef");
  EXPECT_EQ(runner.passed(), 1);
  EXPECT_EQ(runner.failed(), 1);
  for (const char* bad :
       {"expect state-hash 12", "expect state-hash 0123456789ABCDEF", "expect state-hash", "state-hash now"})
    EXPECT_THROW(runner.execute(bad), ScenarioError) << bad;
}

}  // namespace
}  // namespace mm::test
