#pragma once
// Internal to engine/store: one SQLite file holding the entries, its format checks and the
// single prepared write statement.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/entry.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace mm::store_detail {

class Database {
 public:
  // frozen: read-only, and nothing else will change the file while it is open (no locks, no
  // shared-memory file, so a folder that refuses new files does not stop the read).
  enum class Mode { read_write, read_only, frozen };
  enum class Failure {
    none,
    rejected,     // not ours, damaged or unreadable: move it aside and start fresh
    unavailable,  // ours but unusable right now (locked, I/O error, newer format): leave it alone
  };

  struct Opened {
    std::unique_ptr<Database> db;  // null on failure
    EntryMap entries;
    Failure failure = Failure::none;
    std::string reason;              // why it failed, for the report
    std::vector<std::string> notes;  // problems that did not stop the open
  };

  // Opens `path` (created when missing in read_write mode), checks it is an intact store of a
  // known format and loads every entry. A file that fails is closed without being modified.
  static Opened open(const std::filesystem::path& path, Mode mode);

  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Commits one entry at once. On failure returns false with SQLite's message in `error`.
  bool write(std::string_view key, Entry entry, std::string& error);

 private:
  Database() = default;
  void connect(const std::filesystem::path& path, Mode mode);
  void create_schema_if_blank();
  bool check_format();
  void check_integrity();
  void load(Opened& out);
  void prepare_writes(Opened& out);
  void close(bool checkpoint);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

}  // namespace mm::store_detail
