// libFuzzer target: a scene file as a loader meets it. The bytes are read as JSON text, built
// into a scene beside the game's real templates, and a built scene runs a few frames headless.
// Any crash, sanitizer report or uncaught exception is a finding; a refused file is fine.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/engine_setup.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/content.hpp"
#include "engine/data/json_text.hpp"
#include "engine/store/store.hpp"

namespace {

// Frames a built scene runs: enough for starts, a physics step and a requested load.
constexpr int kFrames = 4;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mm::register_all_types();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto file = mm::parse_json_text(text, "fuzz.json", &error);
  if (!file) return 0;

  auto store = mm::Store::in_memory();
  mm::Engine engine(mm::EngineConfig{0, false});
  mm::Content& content = mm::install_content(engine, MM_CONTENT_DIR);
  engine.set_store(store.get());
  mm::install_systems(engine, mm::EngineSetup{true, MM_FUZZ_CACHE_DIR});
  auto scene = content.build_scene_from_json(engine, "Fuzz", *file, "fuzz.json", &error);
  if (!scene) return 0;
  engine.start_scene(std::move(scene));
  for (int i = 0; i < kFrames && !engine.quit_requested(); ++i) engine.frame(1.0 / 60.0);
  return 0;
}
