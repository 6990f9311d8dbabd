#pragma once
// Internal to engine/store: the state behind mm::Store.
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/store/database.hpp"
#include "engine/store/entry.hpp"
#include "engine/store/store.hpp"

namespace mm {

namespace store_detail {
Warn stderr_warn();  // used when StoreDef::on_warning is unset
}  // namespace store_detail

struct Store::Impl {
  explicit Impl(store_detail::Warn warn_to) : warn(std::move(warn_to)) {}

  // Updates memory, then commits to the file when there is one.
  void put(std::string_view key, store_detail::Entry entry);

  store_detail::Warn warn;
  store_detail::EntryMap entries;
  std::unique_ptr<store_detail::Database> db;  // null: memory only
  std::filesystem::path file;                  // empty unless db is set
  store_detail::KeySet failing_keys;           // reported once until they write again
};

}  // namespace mm
