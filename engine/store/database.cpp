#include "engine/store/database.hpp"

#include <sqlite3.h>

#include <cctype>
#include <climits>
#include <cstdint>

namespace mm::store_detail {

namespace {

constexpr std::int64_t kApplicationId = 0x4D4D5354;  // "MMST" in the file header
constexpr std::int64_t kFormatVersion = 1;           // PRAGMA user_version
constexpr int kBusyTimeoutMs = 250;                  // another process holding the lock (game started twice)

// STRICT keeps every column to its declared type, so a loaded row is always well-formed.
const std::string kCreateSchema =
    "CREATE TABLE entries("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK (kind IN (0, 1)),"
    " value INTEGER NOT NULL CHECK (value BETWEEN -2147483648 AND 2147483647)"
    ") STRICT, WITHOUT ROWID;"
    "PRAGMA application_id = " +
    std::to_string(kApplicationId) +
    ";"
    "PRAGMA user_version = " +
    std::to_string(kFormatVersion) + ";";

const char* const kUpsert =
    "INSERT INTO entries(key, kind, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

struct OpenError {
  Database::Failure failure;
  std::string reason;
};

// Damage and foreign files are rejected; locks, I/O and memory trouble are not the file's fault.
Database::Failure classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_FORMAT:
    case SQLITE_PERM:
    case SQLITE_AUTH: return Database::Failure::rejected;
    default: return Database::Failure::unavailable;
  }
}

// Reports are single log lines; SQLite's integrity messages span several.
std::string one_line(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

[[noreturn]] void fail(sqlite3* db, int rc) {
  throw OpenError{classify(rc), one_line(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))};
}

// Our table is missing or has other columns: the file is someone else's.
[[noreturn]] void fail_schema(sqlite3* db) {
  throw OpenError{Database::Failure::rejected, one_line(std::string("wrong schema: ") + sqlite3_errmsg(db))};
}

void exec(sqlite3* db, const std::string& sql) {
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) fail(db, rc);
}

// Runs a one-row query and hands the row to `read`.
template <class Read>
void query_row(sqlite3* db, const char* sql, Read read) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) read(stmt);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW) fail(db, rc);
}

std::int64_t query_int(sqlite3* db, const char* sql) {
  std::int64_t value = 0;
  query_row(db, sql, [&](sqlite3_stmt* s) { value = sqlite3_column_int64(s, 0); });
  return value;
}

std::string query_text(sqlite3* db, const char* sql) {
  std::string text;
  query_row(db, sql, [&](sqlite3_stmt* s) {
    if (const auto* t = sqlite3_column_text(s, 0)) text = reinterpret_cast<const char*>(t);
  });
  return text;
}

bool is_blank(sqlite3* db) {
  return query_int(db, "PRAGMA application_id") == 0 && query_int(db, "PRAGMA user_version") == 0 &&
         query_int(db, "SELECT count(*) FROM sqlite_schema") == 0;
}

}  // namespace

Database::Opened Database::open(const std::filesystem::path& path, Mode mode) {
  Opened out;
  std::unique_ptr<Database> db(new Database());
  try {
    db->connect(path, mode);
    if (mode == Mode::read_write) db->create_schema_if_blank();
    if (db->check_format()) {
      db->check_integrity();
      db->load(out);
    }
    if (mode == Mode::read_write) db->prepare_writes(out);
    out.db = std::move(db);
  } catch (const OpenError& e) {
    db->close(false);
    out.entries.clear();
    out.failure = e.failure;
    out.reason = e.reason;
  }
  return out;
}

Database::~Database() { close(true); }

void Database::connect(const std::filesystem::path& path, Mode mode) {
  // No SQLITE_OPEN_URI: the path is taken literally, whatever characters it holds. A frozen
  // open needs a URI for its parameter: every byte but letters, digits and '/' is escaped.
  int flags = mode == Mode::read_write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
  std::string name = path.string();
  if (mode == Mode::frozen) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : name) {
      if (std::isalnum(c) || c == '/') {
        uri += static_cast<char>(c);
      } else {
        uri += '%';
        uri += kHex[c >> 4];
        uri += kHex[c & 15];
      }
    }
    name = uri + "?immutable=1";
    flags |= SQLITE_OPEN_URI;
  }
  const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) fail(db_, rc);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

// Checked and created under one write lock, so two processes starting at once cannot both
// create the table.
void Database::create_schema_if_blank() {
  exec(db_, "BEGIN IMMEDIATE");
  if (is_blank(db_)) exec(db_, kCreateSchema);
  exec(db_, "COMMIT");
}

// True when the file holds our entries table; false for a blank file (read-only mode only).
bool Database::check_format() {
  if (is_blank(db_)) return false;
  if (query_int(db_, "PRAGMA application_id") != kApplicationId)
    throw OpenError{Failure::rejected, "it is not a progress store (it holds other data)"};
  const std::int64_t version = query_int(db_, "PRAGMA user_version");
  if (version > kFormatVersion)
    throw OpenError{Failure::unavailable, "it was written by a newer version (format " + std::to_string(version) +
                                              ", this build reads " + std::to_string(kFormatVersion) + ")"};
  if (version != kFormatVersion) throw OpenError{Failure::rejected, "unknown format " + std::to_string(version)};
  return true;
}

void Database::check_integrity() {
  const std::string result = query_text(db_, "PRAGMA quick_check(1)");
  if (result != "ok") throw OpenError{Failure::rejected, "damaged: " + one_line(result)};
}

void Database::load(Opened& out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM entries", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) fail_schema(db_);
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    std::string key(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    const Kind kind = sqlite3_column_int(stmt, 1) == 1 ? Kind::real : Kind::integer;
    const auto bits = static_cast<std::int32_t>(sqlite3_column_int64(stmt, 2));
    out.entries.insert_or_assign(std::move(key), Entry{kind, bits});
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) fail(db_, rc);
}

void Database::prepare_writes(Opened& out) {
  // WAL with synchronous=NORMAL: a committed write survives a crash of the process (not
  // necessarily of the machine) at about 70,000 writes per second.
  const std::string journal = query_text(db_, "PRAGMA journal_mode = WAL");
  if (journal != "wal") {
    out.notes.push_back("could not switch to WAL (journal mode stays '" + journal + "'); writes will be slower");
  }
  exec(db_, "PRAGMA synchronous = NORMAL");
  const int rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (rc != SQLITE_OK) fail_schema(db_);
}

bool Database::write(std::string_view key, Entry entry, std::string& error) {
  if (key.size() > static_cast<std::size_t>(INT_MAX)) {
    error = "key too long";
    return false;
  }
  // In WAL mode SQLite keeps writing into a deleted or replaced file without complaint, and
  // those writes vanish with the process. One stat() per write (~1 us) catches it.
  int moved = 0;
  sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved);
  if (moved) {
    error = "the file was deleted or replaced while in use";
    return false;
  }
  // SQLITE_STATIC: the key outlives the step; bindings are cleared before returning.
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert_, 2, static_cast<int>(entry.kind));
  sqlite3_bind_int(upsert_, 3, entry.bits);
  const int rc = sqlite3_step(upsert_);
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  return rc == SQLITE_DONE;
}

// Without a checkpoint the main file and its -wal keep their exact bytes, which matters for a
// rejected file that is about to be moved aside for inspection.
void Database::close(bool checkpoint) {
  if (!db_) return;
  if (!checkpoint) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

}  // namespace mm::store_detail
