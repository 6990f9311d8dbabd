#pragma once
// The persistent progress store: 32-bit ints and floats under case-sensitive UTF-8 keys.
// Every set_* is committed to disk before it returns (it survives a kill of the process);
// reads come from an in-memory copy and never touch the disk. Not thread-safe: use it from
// the game thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mm {

// One stored key and its value (see Store::values).
struct StoreValue {
  std::string key;
  bool is_float = false;
  std::int32_t int_value = 0;  // when !is_float
  float float_value = 0.0f;    // when is_float
};

struct StoreDef {
  std::filesystem::path folder;           // created if missing; empty means default_data_folder()
  std::string file_name = "progress.db";  // a plain file name inside `folder`
  // Every problem (unusable file moved aside, fallback to memory, failed write) is reported
  // here, one line each. Unset: lines go to stderr.
  std::function<void(const std::string&)> on_warning;
};

class Store {
 public:
  // Never fails. A corrupt file is moved aside and a fresh one started; when no file can be
  // used the store keeps values in memory only (persistent() is false). Both are reported.
  static std::unique_ptr<Store> open(const StoreDef& def);
  static std::unique_ptr<Store> in_memory();

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // A key never written, or last written with the other type, reads 0.
  std::int32_t get_int(std::string_view key) const;
  float get_float(std::string_view key) const;
  bool has_key(std::string_view key) const;
  // Every key with its value, in byte order of the keys (a state hash, a recording's start).
  std::vector<StoreValue> values() const;

  // One key space: writing a key with one type replaces a value of the other type. A float
  // reads back bit-identical, after reopening too. A failed disk write keeps the value in
  // memory and is reported once per key until a write of that key succeeds again.
  void set_int(std::string_view key, std::int32_t value);
  void set_float(std::string_view key, float value);

  // False for in_memory() stores and when open() had to fall back to memory.
  bool persistent() const;
  // The database file in use; empty when not persistent.
  const std::filesystem::path& file_path() const;

  struct Impl;

 private:
  explicit Store(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// $XDG_DATA_HOME/metromorph (when absolute), else $HOME/.local/share/metromorph, else
// ./metromorph-data.
std::filesystem::path default_data_folder();

}  // namespace mm
