// The same seed and the same input give the same run: a hash of every object's pose after a
// scripted drive through the play scene, taken twice; and another seed gives another fight.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "app/engine_setup.hpp"
#include "app/scenario.hpp"
#include "app/state_hash.hpp"
#include "engine/input/input_system.hpp"
#include "engine/store/store.hpp"
#include "state/LevelHandlerImpossibleStatics.hpp"
#include "test_support.hpp"
#include "transform/VehicleTransformControl.hpp"
#include "engine/data/content.hpp"
#include "play_setup.hpp"

namespace mm::test {
namespace {

std::uint64_t run_and_hash() {
  Engine engine(EngineConfig{7, false});
  install_content(engine, MM_CONTENT_DIR);
  register_all_types();
  TypeRegistry::get().reset_statics();
  auto store = Store::in_memory();
  engine.set_store(store.get());
  const std::filesystem::path cache = install_test_systems(engine, "determinism");
  LevelHandlerImpossibleStatics::levelNo1 = 2;  // the car level
  EXPECT_TRUE(engine.load_scene_now("GamePlay"));
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0 / 60.0);
  };
  frames(2);
  invoke_operation(*VehicleTransformControlStatics::Instance, "CarActive", {});
  frames(240);
  ScriptInput& input = engine.system<InputSystem>()->script();
  input.axis("Vertical", 1.0f);
  input.axis("Horizontal", 0.4f);
  frames(300);
  input.axis("Horizontal", 0.0f);
  frames(120);

  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a over the bits of every pose
  auto mix = [&](const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  };
  engine.scene()->walk([&](SceneObject& o) {
    glm::vec3 p = o.position();
    glm::quat r = o.rotation();
    mix(&p, sizeof p);
    mix(&r, sizeof r);
    bool active = o.active_in_hierarchy();
    mix(&active, sizeof active);
    return true;
  });
  EXPECT_GT(glm::length(engine.scene()->find_path("Player/Car")->position() - glm::vec3(0, 0.6f, 8)), 5.0f)
      << "the car was meant to drive away from the marker";
  std::filesystem::remove_all(cache);
  return hash;
}

TEST(Determinism, TheSameInputGivesTheSameRunBitForBit) {
  std::uint64_t first = run_and_hash();
  std::uint64_t second = run_and_hash();
  EXPECT_EQ(first, second);
  // Printed so that runs on two processors can be compared (scripts/test-arm64 does).
  std::printf("determinism hash: %016" PRIx64 "\n", first);
}

// Level 1's fight for 10 s after the objective is accepted, as a player taps it; the state
// as text without the generator's own line (which differs by seed whatever happens).
std::string level_one_fight(std::uint64_t seed) {
  Engine engine(EngineConfig{seed, false});
  install_content(engine, MM_CONTENT_DIR);
  register_all_types();
  TypeRegistry::get().reset_statics();
  auto store = Store::in_memory();
  engine.set_store(store.get());
  const std::filesystem::path cache = install_test_systems(engine, "seeds");
  std::ostringstream out;
  ScenarioRunner runner(engine, *store, out);
  add_all_commands(runner);
  for (const char* line : {"static set LevelHandlerImpossible.levelNo1 1", "load GamePlay", "frames 2", "seconds 2",
                           "tap LevelPanels/ObjectivePanel/AcceptButton", "seconds 10"})
    runner.execute(line);
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0u) << out.str();
  std::string text = state_text(engine, store.get());
  std::filesystem::remove_all(cache);
  auto from = text.find("\nrandom ");
  auto to = text.find('\n', from + 1);
  EXPECT_NE(from, std::string::npos);
  return text.erase(from, to - from);
}

TEST(Determinism, TheSeedVariesTheFightAndOneSeedRepeatsIt) {
  const std::string one = level_one_fight(1);
  const std::string seven = level_one_fight(7);
  const std::string other = level_one_fight(12345);
  EXPECT_NE(one, seven);
  EXPECT_NE(one, other);
  EXPECT_NE(seven, other);
  EXPECT_EQ(level_one_fight(7), seven);
}

}  // namespace
}  // namespace mm::test
