#pragma once
// A fresh temporary folder per test and a store opened in it that records its warnings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/store/store.hpp"

namespace mm::store_test {

namespace fs = std::filesystem;

inline fs::path unique_temp_folder() {
  static std::atomic<int> counter{0};
  const std::string name = "mm_store_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
                           std::to_string(std::random_device{}());
  return fs::temp_directory_path() / name;
}

inline std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class StoreTest : public ::testing::Test {
 public:  // bad-file builders in the tests reach the paths too
  StoreTest() : folder_(unique_temp_folder()) { fs::create_directories(folder_); }

  ~StoreTest() override {
    // Tests take permissions away; give them back so the folder can be removed.
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder_, ec)) {
      ::chmod(entry.path().c_str(), 0700);
    }
    ::chmod(folder_.c_str(), 0700);
    fs::remove_all(folder_, ec);
  }

  std::unique_ptr<Store> open_store(const fs::path& folder) {
    StoreDef def;
    def.folder = folder;
    def.on_warning = [this](const std::string& line) { warnings_.push_back(line); };
    return Store::open(def);
  }
  std::unique_ptr<Store> open_store() { return open_store(folder_); }

  // Closes `store` first: only one connection at a time, as in the game.
  void reopen(std::unique_ptr<Store>& store) {
    store.reset();
    store = open_store();
  }

  fs::path db_file() const { return folder_ / "progress.db"; }

  // Files in the folder whose names start with `prefix`.
  std::vector<fs::path> files_starting_with(const std::string& prefix) const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
  }

  fs::path folder_;
  std::vector<std::string> warnings_;
};

// Permissions do not bind root, so cases that need a refusal from the OS skip under root.
#define MM_SKIP_IF_ROOT()                                                        \
  if (::geteuid() == 0) {                                                        \
    GTEST_SKIP() << "running as root: file permissions cannot be enforced here"; \
  }

}  // namespace mm::store_test
