#pragma once
// A fresh temporary folder per test and a store opened in it that records its warnings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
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

// Permissions do not bind root. Under root a case that needs a refusal from the OS runs again
// in a child process as the unprivileged user nobody (setpriv), and passes when the child does.
inline void rerun_as_nobody() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
  const std::string exe = fs::read_symlink("/proc/self/exe").string();
  // MM_EMULATOR: what runs a cross-built test program (qemu and its arguments), unset natively.
  const char* emulator = std::getenv("MM_EMULATOR");
  const std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups --reset-env " +
                              std::string(emulator ? emulator : "") + " '" + exe + "' --gtest_filter='" + filter +
                              "' 2>&1";
  std::string output;
  FILE* child = ::popen(command.c_str(), "r");
  ASSERT_NE(child, nullptr) << command;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, child)) output += buffer;
  const int status = ::pclose(child);
  EXPECT_EQ(status, 0) << command << "\n" << output;
  // A filter that matched nothing passes too: the child must really have run the case.
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << command << "\n" << output;
}

#define MM_AS_UNPRIVILEGED_USER() \
  if (::geteuid() == 0) {         \
    rerun_as_nobody();            \
    return;                       \
  }

}  // namespace mm::store_test
