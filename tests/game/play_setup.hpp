#pragma once
// The game's systems for a test engine, with the navigation-mesh cache in a folder of this test
// process's own (so parallel test runs never share or race on cache files).
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/engine_setup.hpp"

namespace mm::test {

// Returns the cache folder, for a test that removes it when done.
inline std::filesystem::path install_test_systems(Engine& engine, const std::string& name) {
  EngineSetup setup;
  setup.cache_dir = std::filesystem::temp_directory_path() / ("mm-" + name + "-" + std::to_string(::getpid()));
  install_systems(engine, setup);
  return setup.cache_dir;
}

}  // namespace mm::test
