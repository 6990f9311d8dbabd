// Store::open: finding the file, moving an unusable one aside, falling back to memory.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "engine/store/store.hpp"
#include "engine/store/store_impl.hpp"

namespace mm {

namespace fs = std::filesystem;
using store_detail::Database;

namespace {

// SQLite's companions of a database file; they belong to it and move with it.
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};
const std::string kNotSaved = "; progress will not be saved this session";

fs::path with_suffix(const fs::path& path, const std::string& suffix) { return fs::path(path.string() + suffix); }

bool present(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

bool can(const fs::path& path, int mode) { return ::access(path.c_str(), mode) == 0; }

std::string utc_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

bool name_taken(const fs::path& name) {
  if (present(name)) return true;
  for (const char* suffix : kSideSuffixes) {
    if (present(with_suffix(name, suffix))) return true;
  }
  return false;
}

// <file>.corrupt-<UTC time>, then -2, -3 … when one was already moved aside this second.
fs::path aside_name(const fs::path& file) {
  const std::string base = file.string() + ".corrupt-" + utc_stamp();
  fs::path name = base;
  for (int n = 2; name_taken(name) && n < 1000; ++n) name = base + "-" + std::to_string(n);
  return name;
}

// Renames the file and its side files; never copies, rewrites or deletes them.
bool move_aside(const fs::path& file, fs::path& moved_to, std::string& error) {
  moved_to = aside_name(file);
  std::error_code ec;
  fs::rename(file, moved_to, ec);
  for (const char* suffix : kSideSuffixes) {
    if (ec) break;
    const fs::path side = with_suffix(file, suffix);
    if (present(side)) fs::rename(side, with_suffix(moved_to, suffix), ec);
  }
  if (ec) error = ec.message();
  return !ec;
}

void adopt(Store::Impl& store, const fs::path& file, Database::Opened&& opened) {
  store.entries = std::move(opened.entries);
  store.db = std::move(opened.db);
  store.file = file;
  for (const std::string& note : opened.notes) store.warn("store: " + file.string() + ": " + note);
}

// Bytes in a file, 0 when it cannot be read.
std::uintmax_t size_of(const fs::path& path) {
  std::error_code ec;
  const auto n = fs::file_size(path, ec);
  return ec ? 0 : n;
}

// SQLite takes a file shorter than a page for an empty database and writes over it; a store
// it wrote is never that short (its header alone is 100 bytes) unless every page is still in
// the write-ahead log beside it. Such a file is a cut-short copy or something else entirely.
bool cut_short(const fs::path& file) {
  constexpr std::uintmax_t kSmallestPage = 512;
  return present(file) && size_of(file) < kSmallestPage && size_of(with_suffix(file, "-wal")) == 0;
}

// A new store is made under a temporary name and renamed into place once SQLite has written
// its first pages, so a first start cut short (the app killed while it opens) never leaves a
// progress file too short to be one; what such a start left under the temporary name goes.
// False when it could not be made: the usual open then says why.
bool make_new(const fs::path& file) {
  const fs::path fresh = with_suffix(file, ".new");
  std::error_code ec;
  fs::remove(fresh, ec);
  for (const char* suffix : kSideSuffixes) fs::remove(with_suffix(fresh, suffix), ec);
  bool made = Database::open(fresh, Database::Mode::read_write).failure == Database::Failure::none;
  // Closed again here: the last connection folds the write-ahead log into the file.
  if (made && size_of(with_suffix(fresh, "-wal")) == 0) fs::rename(fresh, file, ec);
  else ec = std::make_error_code(std::errc::io_error);
  if (ec) {
    fs::remove(fresh, ec);
    for (const char* suffix : kSideSuffixes) fs::remove(with_suffix(fresh, suffix), ec);
    return false;
  }
  return true;
}

void attach_read_write(Store::Impl& store, const fs::path& file) {
  if (!present(file)) make_new(file);
  if (cut_short(file)) {
    fs::path aside;
    std::string error;
    const std::string what = "progress file " + file.string() + " is " + std::to_string(size_of(file)) +
                             " bytes long, too short to hold saved progress";
    if (!move_aside(file, aside, error)) {
      store.warn("store: " + what + ", and could not be moved aside (" + error + ")" + kNotSaved);
      return;
    }
    store.warn("store: " + what + "; kept it as " + aside.string() + " and started a fresh one");
  }
  Database::Opened opened = Database::open(file, Database::Mode::read_write);
  if (opened.failure == Database::Failure::rejected && present(file)) {
    fs::path aside;
    std::string error;
    if (!move_aside(file, aside, error)) {
      store.warn("store: progress file " + file.string() + " is unusable (" + opened.reason +
                 ") and could not be moved aside (" + error + ")" + kNotSaved);
      return;
    }
    store.warn("store: progress file " + file.string() + " is unusable (" + opened.reason + "); kept it as " +
               aside.string() + " and started a fresh one");
    opened = Database::open(file, Database::Mode::read_write);
  }
  if (opened.failure != Database::Failure::none) {
    store.warn("store: cannot use progress file " + file.string() + " (" + opened.reason + ")" + kNotSaved);
    return;
  }
  adopt(store, file, std::move(opened));
}

// The folder or the file cannot be written: show what was saved, keep changes in memory.
void attach_read_only(Store::Impl& store, const fs::path& file, bool exists) {
  if (!exists) {
    store.warn("store: data folder " + file.parent_path().string() + " is not writable" + kNotSaved);
    return;
  }
  Database::Opened opened = Database::open(file, Database::Mode::read_only);
  // A write-ahead-log store cannot be opened the usual way in a folder that refuses its
  // shared-memory file; with no log beside it the file alone holds everything, and no other
  // process can be writing it there, so it is read as it stands.
  if (opened.failure != Database::Failure::none && size_of(with_suffix(file, "-wal")) == 0)
    opened = Database::open(file, Database::Mode::frozen);
  if (opened.failure != Database::Failure::none) {
    store.warn("store: progress file " + file.string() + " is read-only and could not be read (" + opened.reason + ")" +
               kNotSaved);
    return;
  }
  store.entries = std::move(opened.entries);
  store.warn("store: progress file " + file.string() + " or its folder is read-only; its values were loaded" +
             kNotSaved);
}

bool plain_file_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

void attach(Store::Impl& store, const fs::path& folder, const std::string& file_name) {
  if (!plain_file_name(file_name)) {
    store.warn("store: '" + file_name + "' is not a plain file name" + kNotSaved);
    return;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    store.warn("store: cannot create data folder " + folder.string() + " (" + ec.message() + ")" + kNotSaved);
    return;
  }
  const fs::path file = folder / file_name;
  const bool exists = present(file);
  // An unreadable file goes the read-write way, where it is rejected and moved aside.
  const bool readable = !exists || can(file, R_OK);
  if (readable && (!can(folder, W_OK | X_OK) || (exists && !can(file, W_OK)))) {
    attach_read_only(store, file, exists);
    return;
  }
  attach_read_write(store, file);
}

}  // namespace

std::unique_ptr<Store> Store::open(const StoreDef& def) {
  auto impl = std::make_unique<Impl>(def.on_warning ? def.on_warning : store_detail::stderr_warn());
  attach(*impl, def.folder.empty() ? default_data_folder() : def.folder, def.file_name);
  return std::unique_ptr<Store>(new Store(std::move(impl)));
}

std::filesystem::path default_data_folder() {
  // Relative XDG_DATA_HOME values are invalid by the XDG rules and ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "metromorph";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "metromorph";
  return fs::path("metromorph-data");
}

}  // namespace mm
