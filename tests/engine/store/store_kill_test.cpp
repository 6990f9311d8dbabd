// The store's kill trial: a child process writes bursts of keys, reporting each write that
// returned through a pipe, and is killed with SIGKILL at a random moment. After every kill the
// store opens on the same file without setting it aside, SQLite's integrity check passes, and
// every reported write is there (or a later write of the same key, never an earlier one).
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>
#include <thread>

#include "store_test_support.hpp"

namespace mm::store_test {
namespace {

constexpr std::int64_t kIntKeys = 48;
constexpr std::int64_t kFloatKeys = 16;  // sequence numbers stay below 2^24: exact as floats

std::string key_of(std::int64_t seq) {
  const std::int64_t slot = seq % (kIntKeys + kFloatKeys);
  return slot < kIntKeys ? "int/" + std::to_string(slot) : "float/" + std::to_string(slot - kIntKeys);
}

// The child: writes sequence numbers from `first` on, each to the key of its slot, in bursts
// with short pauses between them, and reports each one after set_* returned. Never returns.
[[noreturn]] void write_until_killed(const fs::path& folder, std::int64_t first, int ack_fd) {
  StoreDef def;
  def.folder = folder;
  def.on_warning = [](const std::string&) {};
  auto store = Store::open(def);
  std::minstd_rand rng(static_cast<unsigned>(first));
  for (std::int64_t seq = first;; ++seq) {
    const std::string key = key_of(seq);
    if (key[0] == 'i') store->set_int(key, static_cast<std::int32_t>(seq));
    else store->set_float(key, static_cast<float>(seq));
    if (::write(ack_fd, &seq, sizeof seq) != static_cast<ssize_t>(sizeof seq)) ::_exit(3);
    if (rng() % 40 == 0) ::usleep(rng() % 500);  // between bursts
  }
}

// The integrity check's answer on the file, "ok" when sound.
std::string integrity(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string answer = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    answer = "no answer";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      answer = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return answer;
}

class StoreKill : public StoreTest {};

TEST_F(StoreKill, EveryReportedWriteSurvivesASigkillAtAnyMoment) {
  constexpr int kTrials = 200;
  std::mt19937 rng(20261224);
  std::map<std::string, std::int64_t> acknowledged;  // key -> its last reported sequence number
  std::int64_t total_acks = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const std::int64_t first = std::int64_t(trial) * 50'000;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      write_until_killed(folder_, first, fds[1]);
    }
    ::close(fds[1]);
    // From at once (while the child opens the file) to a few hundred writes in.
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 12'000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own: " << status;
    std::int64_t seq = 0;
    ssize_t got = 0;
    while ((got = ::read(fds[0], &seq, sizeof seq)) == static_cast<ssize_t>(sizeof seq)) {
      acknowledged[key_of(seq)] = seq;
      ++total_acks;
    }
    ::close(fds[0]);

    auto store = open_store();
    ASSERT_TRUE(store->persistent());
    EXPECT_THAT(warnings_, ::testing::IsEmpty()) << "the file was not taken as it was";
    for (const auto& [key, acked] : acknowledged) {
      const std::int64_t found = key[0] == 'i' ? store->get_int(key) : static_cast<std::int64_t>(store->get_float(key));
      // A write that landed but was not reported before the kill may follow the reported one.
      EXPECT_GE(found, acked) << key << ": a reported write was lost";
      EXPECT_EQ(key_of(found), key) << key << " holds " << found << ", which was never written there";
      EXPECT_LT(found, first + 50'000) << key;
    }
    const fs::path file = store->file_path();
    store.reset();
    EXPECT_EQ(integrity(file), "ok");
    if (HasFailure()) break;
  }
  RecordProperty("acknowledged_writes", std::to_string(total_acks));
  EXPECT_GT(total_acks, kTrials) << "the children hardly wrote: the trial tests little";
}

}  // namespace
}  // namespace mm::store_test
