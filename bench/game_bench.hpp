#pragma once
// The game's engine as the program sets it up, for the benchmarks that run the game's own
// behaviours: every type registered, the scene files of this checkout, an in-memory store and
// every system, headless. Also the placement of the chasing-enemies benchmark, shared with the
// peer engine's side (bench/peer/main.gd uses the same generator and seed).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/engine_setup.hpp"
#include "enemies/HealthBar.hpp"
#include "objectives/LevelGoal.hpp"
#include "objectives/ScoreCount.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/content.hpp"
#include "engine/data/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_system.hpp"
#include "state/LevelHandlerImpossibleStatics.hpp"

namespace mm::bench {

// The benchmarks' navigation-mesh cache: built on the first run, read from then on.
inline std::filesystem::path nav_cache() { return std::filesystem::temp_directory_path() / "mm-bench-navmesh"; }

class GameBench {
 public:
  explicit GameBench(std::filesystem::path cache_dir = nav_cache())
      : store_((register_all_types(), Store::in_memory())), engine_(EngineConfig{0, false}) {
    content_ = &install_content(engine_, MM_CONTENT_DIR);
    engine_.set_store(store_.get());
    EngineSetup setup;
    setup.cache_dir = std::move(cache_dir);
    install_systems(engine_, setup);
  }
  Engine& engine() { return engine_; }
  Content& content() { return *content_; }
  Store& store() { return *store_; }

 private:
  std::unique_ptr<Store> store_;
  Engine engine_;
  Content* content_ = nullptr;
};

// Points spread evenly at random over the square of side `side` (m) centred on the origin, in
// the horizontal plane: a 31-bit linear congruential generator, the same in the peer's script.
inline std::vector<glm::vec3> square_placement(int n, float side, std::uint32_t seed = 12345) {
  std::vector<glm::vec3> out;
  out.reserve(static_cast<std::size_t>(n));
  std::uint64_t s = seed;
  auto next = [&s, side] {
    s = (s * 1103515245u + 12345u) & 0x7fffffffu;
    return -0.5f * side + side * static_cast<float>(static_cast<double>(s) / 2147483648.0);
  };
  for (int i = 0; i < n; ++i) {
    const float x = next();
    const float z = next();
    out.emplace_back(x, 0.0f, z);
  }
  return out;
}

// Median and 99th percentile of frame times (ms), sorted in place.
struct FrameStats {
  double median_ms = 0.0;
  double p99_ms = 0.0;
};
inline FrameStats frame_stats(std::vector<double>& ms) {
  FrameStats s;
  if (ms.empty()) return s;
  std::sort(ms.begin(), ms.end());
  s.median_ms = ms[ms.size() / 2];
  s.p99_ms = ms[std::min(ms.size() - 1, static_cast<std::size_t>(0.99 * static_cast<double>(ms.size())))];
  return s;
}

// Loads the play scene at `level` and accepts its objective; false (with the reason) when any
// step is missing.
inline bool start_level(mm::Engine& engine, int level, std::string* why) {
  mm::LevelHandlerImpossibleStatics::levelNo1 = level;
  if (!engine.load_scene_now("GamePlay")) {
    *why = "the scene GamePlay does not load";
    return false;
  }
  for (int i = 0; i < 2; ++i) engine.frame(1.0 / 60.0);
  const char* accept = "LevelPanels/ObjectivePanel/AcceptButton";
  mm::SceneObject* button = engine.scene()->find_path(accept);
  mm::Selectable* control = button ? button->get_component<mm::Selectable>() : nullptr;
  auto* ui = engine.system<mm::UISystem>();
  if (!control || !ui || ui->click(*control) != mm::ClickResult::Clicked) {
    *why = std::string("cannot click ") + accept;
    return false;
  }
  // The run stays the level's fight: the player's health is too large to empty, and the
  // level neither times out nor is won.
  if (mm::HealthBar* health = mm::HealthBar::Instance.get()) health->TotalHealth = 1e30f;
  const std::string root = "LevelSystems/Levels/Level" + std::to_string(level);
  mm::SceneObject* level_root = engine.scene()->find_path(root);
  mm::LevelGoal* goal = level_root ? level_root->get_component<mm::LevelGoal>() : nullptr;
  if (!goal) {
    *why = "no LevelGoal on " + root;
    return false;
  }
  goal->TimeLimit = 0.0f;
  goal->RequiredScore = 1 << 30;
  if (mm::ScoreCount* score = mm::ScoreCount::Instance.get()) score->RequiredScore = goal->RequiredScore;
  return true;
}

inline double now_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace mm::bench
