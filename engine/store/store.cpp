/*
 * Serves reads from the in-memory entry map and sends changed values on to the database when one
 * is attached. Both setters pack their value into an Entry of kind plus 32 raw bits and go through
 * Impl::put, which updates memory first and then writes. The getters check the kind before they
 * interpret the bits.
 */
#include "engine/store/store.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "engine/store/store_impl.hpp"

namespace mm {

using store_detail::Entry;
using store_detail::Kind;

store_detail::Warn store_detail::stderr_warn() {
  return [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

void Store::Impl::put(std::string_view key, Entry entry) {
  auto it = entries.find(key);
  const bool failing = !failing_keys.empty() && failing_keys.find(key) != failing_keys.end();
  // Entries compare by kind and bits, so 0.0f and -0.0f differ and int 0 is not float 0. A key
  // whose last write failed goes on even when unchanged, since the disk may lack its value.
  if (it != entries.end() && it->second == entry && !failing) return;  // already on disk
  if (it == entries.end()) {
    entries.emplace(std::string(key), entry);
  } else {
    it->second = entry;
  }
  if (!db) return;

  std::string error;
  if (db->write(key, entry, error)) {
    // Forgetting the key lets a later failure of it be reported again.
    if (failing) failing_keys.erase(failing_keys.find(key));
    return;
  }
  if (!failing) {
    failing_keys.emplace(key);
    warn("store: could not save key '" + std::string(key) + "' to " + file.string() + " (" + error +
         "); the value is kept in memory only");
  }
}

Store::Store(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
Store::~Store() = default;

std::unique_ptr<Store> Store::in_memory() {
  return std::unique_ptr<Store>(new Store(std::make_unique<Impl>(store_detail::stderr_warn())));
}

std::int32_t Store::get_int(std::string_view key) const {
  const auto it = impl_->entries.find(key);
  return it != impl_->entries.end() && it->second.kind == Kind::integer ? it->second.bits : 0;
}

float Store::get_float(std::string_view key) const {
  const auto it = impl_->entries.find(key);
  return it != impl_->entries.end() && it->second.kind == Kind::real ? std::bit_cast<float>(it->second.bits) : 0.0f;
}

bool Store::has_key(std::string_view key) const { return impl_->entries.find(key) != impl_->entries.end(); }

std::vector<StoreValue> Store::values() const {
  std::vector<StoreValue> out;
  out.reserve(impl_->entries.size());
  for (const auto& [key, e] : impl_->entries) {
    StoreValue v{key, e.kind == Kind::real, 0, 0.0f};
    if (v.is_float) v.float_value = std::bit_cast<float>(e.bits);
    else v.int_value = e.bits;
    out.push_back(std::move(v));
  }
  // The hash map has no fixed order. std::string compares chars as unsigned, so "Z" comes before
  // "a" and both before any non-ASCII key.
  std::sort(out.begin(), out.end(), [](const StoreValue& a, const StoreValue& b) { return a.key < b.key; });
  return out;
}

void Store::set_int(std::string_view key, std::int32_t value) { impl_->put(key, Entry{Kind::integer, value}); }

void Store::set_float(std::string_view key, float value) {
  impl_->put(key, Entry{Kind::real, std::bit_cast<std::int32_t>(value)});
}

bool Store::persistent() const { return impl_->db != nullptr; }

const std::filesystem::path& Store::file_path() const { return impl_->file; }

}  // namespace mm
