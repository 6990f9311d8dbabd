// What a store holds: absent keys, one key space, exact values, keys as plain text, and what
// happens when the disk stops taking writes.
#include <bit>
#include <cstdint>
#include <limits>

#include "tests/engine/store/store_test_support.hpp"

namespace mm::store_test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

using StoreValues = StoreTest;

// Gives "i3" for ('i', 3). The prefix keeps the integer and float keys apart, as both types share
// one key space.
std::string indexed_key(char prefix, std::size_t index) {
  std::string key(1, prefix);
  key += std::to_string(index);
  return key;
}

// The file exists as soon as the store opens, before any write. has_key comes after both reads, so
// a read that created its key would be caught.
TEST_F(StoreValues, KeysNeverWrittenReadZeroAndAreAbsent) {
  auto store = open_store();
  ASSERT_TRUE(store->persistent());
  EXPECT_EQ(store->file_path(), db_file());
  EXPECT_TRUE(fs::exists(db_file()));
  EXPECT_EQ(store->get_int("coins"), 0);
  // Compared as bits because -0.0f == 0.0f is true.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(store->get_float("coins")), 0u);  // +0, not -0
  EXPECT_FALSE(store->has_key("coins"));
  EXPECT_THAT(warnings_, IsEmpty());
}

TEST_F(StoreValues, KeysThatDifferOnlyInCaseAreSeparate) {
  auto store = open_store();
  store->set_int("Coins", 1);
  store->set_int("coins", 2);
  store->set_int("COINS", 3);
  // The first pass reads the store that took the writes, the second one a store that loaded them
  // from the file. The reopen at the end of each pass makes the change.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "in memory" : "after reopening");
    EXPECT_EQ(store->get_int("Coins"), 1);
    EXPECT_EQ(store->get_int("coins"), 2);
    EXPECT_EQ(store->get_int("COINS"), 3);
    // A spelling that was never written; a lookup that folded case would find it.
    EXPECT_FALSE(store->has_key("cOINS"));
    reopen(store);
  }
  EXPECT_THAT(warnings_, IsEmpty());
}

// A key holds one value of one type, and reading it as the other type gives zero. The first half
// puts a float over an integer, the second an integer over a float, each checked after a reopen so
// that no old value returns from the file.
TEST_F(StoreValues, WritingAKeyWithTheOtherTypeReplacesIt) {
  auto store = open_store();
  store->set_int("speed", 7);
  store->set_float("speed", 2.5f);
  EXPECT_EQ(store->get_int("speed"), 0);
  EXPECT_EQ(store->get_float("speed"), 2.5f);
  reopen(store);
  EXPECT_EQ(store->get_int("speed"), 0);
  EXPECT_EQ(store->get_float("speed"), 2.5f);

  store->set_int("speed", -4);
  reopen(store);
  EXPECT_EQ(store->get_int("speed"), -4);
  EXPECT_EQ(store->get_float("speed"), 0.0f);
  EXPECT_TRUE(store->has_key("speed"));
}

TEST_F(StoreValues, ExtremeValuesComeBackBitIdenticalAfterReopening) {
  constexpr std::int32_t ints[] = {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                                   -1, 0, 1};
  // Among these are values a conversion tends to lose: denormals such as 1e-40f, the sign of zero,
  // and a NaN with its own payload. SQLite turns a NaN bound as a REAL into NULL, so that one
  // survives only if it is stored some other way.
  const float floats[] = {
      std::numeric_limits<float>::denorm_min(),
      -std::numeric_limits<float>::denorm_min(),
      1e-40f,
      std::numeric_limits<float>::min(),
      -0.0f,
      -1.5f,
      0.1f,
      std::numeric_limits<float>::max(),
      std::numeric_limits<float>::lowest(),
      std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::infinity(),
      std::bit_cast<float>(0x7fc12345u),  // NaN
  };
  auto store = open_store();
  for (std::size_t i = 0; i < std::size(ints); ++i) store->set_int(indexed_key('i', i), ints[i]);
  for (std::size_t i = 0; i < std::size(floats); ++i) {
    store->set_float(indexed_key('f', i), floats[i]);
  }
  reopen(store);
  for (std::size_t i = 0; i < std::size(ints); ++i) {
    EXPECT_EQ(store->get_int(indexed_key('i', i)), ints[i]) << "int #" << i;
  }
  for (std::size_t i = 0; i < std::size(floats); ++i) {
    // Equality would fail for NaN, which differs from itself, and would accept 0 in place of -0.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store->get_float(indexed_key('f', i))),
              std::bit_cast<std::uint32_t>(floats[i]))
        << "float #" << i << " (" << floats[i] << ")";
  }
  EXPECT_THAT(warnings_, IsEmpty());
}

TEST_F(StoreValues, KeysHoldingQuotesAndSqlAreStoredAsPlainText) {
  const std::string keys[] = {
      "'; DROP TABLE entries; --",
      "Robert'); DELETE FROM entries WHERE ('1'='1",
      "\"double\" and 'single' quotes",
      "a;b;c",
      "%_*?[]",
      "",
      "ключ \xF0\x9F\x8E\xAE",  // Cyrillic and an emoji
      std::string("nul\0inside", 10),
      "nul",
  };
  auto store = open_store();
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    // Each key gets its own number, so two keys merged into one would show. If "nul\0inside" (107)
    // were cut at its zero byte, it would become "nul" and be overwritten with 108.
    store->set_int(keys[i], static_cast<std::int32_t>(100 + i));
  }
  reopen(store);
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_EQ(store->get_int(keys[i]), static_cast<std::int32_t>(100 + i)) << "key #" << i;
  }
  // The word stands inside two of the keys but was never a key itself.
  EXPECT_FALSE(store->has_key("entries"));
  EXPECT_THAT(warnings_, IsEmpty());
}

// No folder is given, so the path is empty and the values last only as long as this object.
TEST_F(StoreValues, InMemoryStoreKeepsValuesWithoutAFile) {
  auto store = Store::in_memory();
  EXPECT_FALSE(store->persistent());
  EXPECT_TRUE(store->file_path().empty());
  store->set_float("volume", 0.75f);
  store->set_int("level", 3);
  EXPECT_EQ(store->get_float("volume"), 0.75f);
  EXPECT_EQ(store->get_int("level"), 3);
}

TEST_F(StoreValues, AWriteToARemovedFileKeepsTheValueAndIsReportedOncePerKey) {
  auto store = open_store();
  store->set_int("coins", 1);
  // Under Linux a removed file stays usable through descriptors already open, so a later write
  // could appear to succeed with nothing left on disk. fs::remove returns false for a side file
  // that does not exist, and the loop goes on.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(db_file().string() + suffix);

  store->set_int("coins", 2);
  store->set_int("coins", 3);
  store->set_float("volume", 0.5f);
  EXPECT_EQ(store->get_int("coins"), 3);
  EXPECT_EQ(store->get_float("volume"), 0.5f);
  // Three writes follow the removal but two keys are involved: the second write to coins adds no
  // warning, while volume gets its own.
  ASSERT_THAT(warnings_, SizeIs(2));
  EXPECT_THAT(warnings_[0], HasSubstr("'coins'"));
  EXPECT_THAT(warnings_[0], HasSubstr(db_file().string()));
  EXPECT_THAT(warnings_[1], HasSubstr("'volume'"));
}

}  // namespace
}  // namespace mm::store_test
