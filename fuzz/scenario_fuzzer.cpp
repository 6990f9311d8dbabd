// libFuzzer target: a scenario file as the runner meets it, line by line, against the game's
// real content with an in-memory store. Frames are capped so a `frames` line cannot stall a run.
// Any crash, sanitizer report or exception other than the runner's own refusal is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "app/engine_setup.hpp"
#include "app/scenario.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/content.hpp"
#include "engine/store/store.hpp"

namespace {

// Frames one input may run in all, and lines it may have.
constexpr long kFrameBudget = 20;
constexpr int kMaxLines = 64;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mm::register_all_types();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto store = mm::Store::in_memory();
  mm::Engine engine(mm::EngineConfig{0, false});
  mm::install_content(engine, MM_CONTENT_DIR);
  engine.set_store(store.get());
  mm::install_systems(engine, mm::EngineSetup{true, MM_FUZZ_CACHE_DIR});
  std::ostringstream out;
  mm::ScenarioRunner runner(engine, *store, out);
  mm::add_all_commands(runner);
  runner.set_frame_budget(kFrameBudget);

  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  for (int n = 0; n < kMaxLines && std::getline(in, line) && !engine.quit_requested(); ++n) {
    try {
      runner.execute(line);
    } catch (const mm::ScenarioError&) {
      // A refused line stops a scenario; the next input starts afresh.
      break;
    }
  }
  return 0;
}
