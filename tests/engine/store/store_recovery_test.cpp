// Surviving kills of the process, and files that cannot be trusted: kept aside byte for byte,
// reported, replaced by a fresh store.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <functional>
#include <regex>

#include "tests/engine/store/store_test_support.hpp"

namespace mm::store_test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

using StoreRecovery = StoreTest;

// Shared by the kill test and the damaged-page case, which asserts that a store holding this many
// keys fills at least two 4096-byte pages.
constexpr int kKeys = 200;

// The C++ standard fixes the output of mt19937 for a given seed, so a failing case sees the same
// bytes on each run. Each draw gives one byte, its lowest eight bits.
std::string random_bytes(std::size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
  return bytes;
}

// Goes round Store with a plain SQLite connection, which creates the file if it is absent. The
// ASSERT leaves only this function, so the calling test carries on after a failed open.
void run_sql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  // Closing the last connection folds a write-ahead log back into the main file, so a caller that
  // reads the bytes next sees the change there.
  sqlite3_close(db);
}

// Each write has to reach the file by itself, because no destructor runs in the child. This covers
// the death of the process, not of the machine: what was handed to the kernel outlives the
// process.
TEST_F(StoreRecovery, WritesSurviveAProcessThatDiesWithoutClosingTheStore) {
  const struct {
    const char* name;
    bool sigkill;
  } deaths[] = {{"_exit(0)", false}, {"SIGKILL", true}};

  for (const auto& death : deaths) {
    SCOPED_TRACE(death.name);
    // Without an empty folder the second death could pass on values the first one left.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The store is opened after the fork, in the child alone, since a SQLite connection must not
    // be carried across one. The child also has its own copy of warnings_, so the check at the end
    // sees only what the parent's opens report.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      auto store = open_store();
      // Status 2 fails both checks in the parent, so a store that never reached the disk is not
      // mistaken for the planned death. _exit runs no destructors or exit handlers, which also
      // keeps the child out of the rest of the test run.
      if (!store->persistent()) ::_exit(2);
      for (int i = 0; i < kKeys; ++i) store->set_int("key" + std::to_string(i), i * 3);
      store->set_float("volume", 0.3f);
      // SIGKILL cannot be caught or ignored, so the _exit below is reached only in the other case.
      if (death.sigkill) ::raise(SIGKILL);
      ::_exit(0);
    }
    int status = 0;
    // The child must be gone before the parent opens the same file; its locks go with it.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (death.sigkill) {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // The -wal is still there: the child never closed (and so never checkpointed) the file.
    EXPECT_TRUE(fs::exists(db_file().string() + "-wal"));

    // Opening has to bring back what stands only in the -wal, for example key7 as 21.
    auto store = open_store();
    for (int i = 0; i < kKeys; ++i) EXPECT_EQ(store->get_int("key" + std::to_string(i)), i * 3);
    EXPECT_EQ(store->get_float("volume"), 0.3f);
  }
  EXPECT_THAT(warnings_, IsEmpty());
}

// The name becomes the end of the generated test's name, so it must be unique and hold only
// letters, digits or underscores.
struct BadFile {
  const char* name;
  std::function<void(StoreRecovery&)> make;  // leaves an untrustworthy progress.db behind
};

class StoreBadFiles : public StoreRecovery, public ::testing::WithParamInterface<BadFile> {};

TEST_P(StoreBadFiles, IsKeptAsideUnchangedReportedAndReplacedByAFreshStore) {
  GetParam().make(*this);
  // Taken before the store opens, since opening moves the file away.
  const std::string original = read_bytes(db_file());
  const fs::path wal = db_file().string() + "-wal";
  const bool had_wal = fs::exists(wal);
  const std::string original_wal = had_wal ? read_bytes(wal) : "";

  auto store = open_store();
  ASSERT_TRUE(store->persistent());
  // The other program's database holds a row ('key0', 5), which must not show through as a value.
  EXPECT_EQ(store->get_int("key0"), 0) << "nothing is read from a rejected file";

  // The main file is renamed with its side files (opening may have added a -shm of its own).
  const std::regex kept_name(R"(progress\.db\.corrupt-\d{8}T\d{6}Z)");
  // The whole name has to match, so progress.db.corrupt-20300102T030405Z counts, while the same
  // name with -wal or -shm after it does not.
  std::vector<fs::path> kept_files;
  for (const fs::path& path : files_starting_with("progress.db.corrupt-")) {
    if (std::regex_match(path.filename().string(), kept_name)) kept_files.push_back(path);
  }
  // Stops the test here when nothing was kept, because the next line takes the first element.
  ASSERT_THAT(kept_files, SizeIs(1));
  const fs::path kept = kept_files[0];
  EXPECT_EQ(read_bytes(kept), original);
  if (had_wal) {
    EXPECT_EQ(read_bytes(kept.string() + "-wal"), original_wal);
  }

  ASSERT_THAT(warnings_, SizeIs(1));
  // The one warning has to name both the path that was rejected and the path where the old file
  // can now be found.
  EXPECT_THAT(warnings_[0], HasSubstr(db_file().string()));
  EXPECT_THAT(warnings_[0], HasSubstr(kept.string()));

  store->set_int("coins", 12);
  // The replacement must itself be accepted on the next start: the value returns and the count of
  // warnings stays at one.
  reopen(store);
  EXPECT_EQ(store->get_int("coins"), 12);
  EXPECT_THAT(warnings_, SizeIs(1));
}

// The store closes when this returns, so the caller may then read or alter the file directly.
void fill_store(StoreRecovery& test, int keys) {
  auto store = test.open_store();
  for (int i = 0; i < keys; ++i) store->set_int("key" + std::to_string(i), i);
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreBadFiles,
    ::testing::Values(BadFile{"RandomBytesWithARandomWal",
                              [](StoreRecovery& t) {
                                // Different seeds keep the main file and its log from sharing
                                // their opening bytes.
                                write_bytes(t.db_file(), random_bytes(8192, 1));
                                write_bytes(t.db_file().string() + "-wal", random_bytes(4096, 2));
                              }},
                      BadFile{"ZeroLengthFile", [](StoreRecovery& t) { write_bytes(t.db_file(), ""); }},
                      BadFile{"OneByteFile", [](StoreRecovery& t) { write_bytes(t.db_file(), "S"); }},
                      BadFile{"ShortTextFile", [](StoreRecovery& t) { write_bytes(t.db_file(), "coins=12\n"); }},
                      BadFile{"DatabaseOfAnotherProgram",
                              [](StoreRecovery& t) {
                                // A sound SQLite file, so it cannot be turned away for its format
                                // alone; what marks it as foreign is its contents.
                                run_sql(t.db_file(),
                                        "CREATE TABLE players(name TEXT, score INTEGER);"
                                        "INSERT INTO players VALUES ('key0', 5);");
                              }},
                      BadFile{"StoreWithADamagedPage",
                              [](StoreRecovery& t) {
                                fill_store(t, kKeys);
                                std::string bytes = read_bytes(t.db_file());
                                ASSERT_GE(bytes.size(), 2 * 4096u);
                                // SQLite counts pages from 1, so page 2 starts at offset 4096 with
                                // pages of that size. The length and the file header in page 1
                                // stay as they were, which leaves a file that still looks like a
                                // database from the front. 0xAB is no valid b-tree page type.
                                bytes.replace(4096, 64, std::string(64, '\xAB'));  // page 2's header
                                write_bytes(t.db_file(), bytes);
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

// A first start killed while SQLite made the file leaves it under its temporary name only, never
// a progress file too short to be one; the next start clears it away without a word.
TEST_F(StoreRecovery, AFirstStartCutShortLeavesNoProgressFileAndTheNextStartsFresh) {
  write_bytes(db_file().string() + ".new", "");
  write_bytes(db_file().string() + ".new-wal", random_bytes(100, 3));
  auto store = open_store();
  EXPECT_TRUE(store->persistent());
  EXPECT_THAT(warnings_, IsEmpty());
  // The prefix matches the -wal written above as well as the file itself.
  EXPECT_THAT(files_starting_with("progress.db.new"), IsEmpty());
  EXPECT_GE(fs::file_size(db_file()), 512u) << "made whole before it took the real name";
  store->set_int("coins", 5);
  reopen(store);
  EXPECT_EQ(store->get_int("coins"), 5);
  EXPECT_THAT(warnings_, IsEmpty());
}

TEST_F(StoreRecovery, AFileFromANewerFormatIsLeftAloneAndNothingIsSaved) {
  fill_store(*this, 3);
  // user_version is a number in the database header that SQLite leaves to the application. Raising
  // it changes nothing in the stored entries.
  run_sql(db_file(), "PRAGMA user_version = 2;");
  const std::string original = read_bytes(db_file());

  auto store = open_store();
  EXPECT_FALSE(store->persistent());
  store->set_int("key0", 99);
  EXPECT_EQ(store->get_int("key0"), 99);
  // Closed before the comparison, so that anything written on closing would show up in the bytes
  // too.
  store.reset();

  EXPECT_EQ(read_bytes(db_file()), original);
  EXPECT_THAT(files_starting_with("progress.db.corrupt-"), IsEmpty());
  ASSERT_THAT(warnings_, SizeIs(1));
  EXPECT_THAT(warnings_[0], HasSubstr("newer version"));
}

}  // namespace
}  // namespace mm::store_test
