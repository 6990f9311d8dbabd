// Where the file lives, and what happens when the folder or the file refuses to be written.
#include <cstdlib>
#include <optional>

#include "tests/engine/store/store_test_support.hpp"

namespace mm::store_test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

using StoreFolders = StoreTest;

// Shared by the tests where no file can be used: the store reports no path, yet a value set in it
// can still be read back.
void expect_memory_only(Store& store) {
  EXPECT_FALSE(store.persistent());
  EXPECT_TRUE(store.file_path().empty());
  store.set_int("coins", 5);
  EXPECT_EQ(store.get_int("coins"), 5);
}

TEST_F(StoreFolders, AFolderThatCannotBeCreatedFallsBackToMemoryWithAReport) {
  // A regular file stands where a parent folder is needed. Creating a folder below it fails for
  // every user, so this test needs no check for privileges.
  write_bytes(folder_ / "plain_file", "x");
  const fs::path impossible = folder_ / "plain_file" / "data";
  auto store = open_store(impossible);
  expect_memory_only(*store);
  ASSERT_THAT(warnings_, SizeIs(1));
  EXPECT_THAT(warnings_[0], HasSubstr(impossible.string()));
}

TEST_F(StoreFolders, AMissingFolderIsCreated) {
  const fs::path nested = folder_ / "a" / "b";
  auto store = open_store(nested);
  EXPECT_TRUE(store->persistent());
  // The path is compared in full because both missing levels have to be created, not just the
  // last.
  EXPECT_EQ(store->file_path(), nested / "progress.db");
  EXPECT_THAT(warnings_, IsEmpty());
}

TEST_F(StoreFolders, AReadOnlyFolderFallsBackToMemoryWithAReport) {
  // Permission bits do not stop root, so the tests that rely on chmod need an ordinary user.
  MM_AS_UNPRIVILEGED_USER();
  ::chmod(folder_.c_str(), 0500);
  auto store = open_store();
  expect_memory_only(*store);
  ASSERT_THAT(warnings_, SizeIs(1));
  EXPECT_THAT(warnings_[0], HasSubstr("not writable"));
  EXPECT_FALSE(fs::exists(db_file()));
}

TEST_F(StoreFolders, AReadOnlyFileShowsItsValuesButIsNotChanged) {
  MM_AS_UNPRIVILEGED_USER();
  // The temporary store is destroyed at the end of this statement, so the file is closed before
  // its mode changes.
  open_store()->set_int("level", 4);
  ::chmod(db_file().c_str(), 0400);
  const std::string original = read_bytes(db_file());

  auto store = open_store();
  EXPECT_FALSE(store->persistent());
  EXPECT_EQ(store->get_int("level"), 4);
  // The new value lives in memory over the loaded one; the bytes compared below show that it never
  // reaches the file.
  store->set_int("level", 5);
  EXPECT_EQ(store->get_int("level"), 5);
  // Closed before the file is read again, so a write made on closing would be noticed too.
  store.reset();
  EXPECT_EQ(read_bytes(db_file()), original);
  ASSERT_THAT(warnings_, SizeIs(1));
  EXPECT_THAT(warnings_[0], HasSubstr("read-only"));
}

TEST_F(StoreFolders, AReadOnlyFolderHoldingAStoreShowsItsValuesAndSaysOnceThatNothingIsSaved) {
  MM_AS_UNPRIVILEGED_USER();
  open_store()->set_int("level", 4);  // closed cleanly: no log or shared-memory file beside it
  // A leftover log would mean that some data might still be outside the main file, and the byte
  // comparison below would then prove less.
  ASSERT_FALSE(fs::exists(db_file().string() + "-wal"));
  const std::string original = read_bytes(db_file());
  ::chmod(folder_.c_str(), 0500);

  auto store = open_store();
  EXPECT_FALSE(store->persistent());
  EXPECT_EQ(store->get_int("level"), 4);
  store->set_int("level", 5);
  store->set_int("coins", 7);
  EXPECT_EQ(store->get_int("level"), 5);
  store.reset();
  EXPECT_EQ(read_bytes(db_file()), original);
  // Opening, two writes and closing together give one warning, so a player's log is not filled by
  // each write.
  ASSERT_THAT(warnings_, SizeIs(1));
  EXPECT_THAT(warnings_[0], HasSubstr("read-only; its values were loaded"));
}

TEST_F(StoreFolders, AnUnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  MM_AS_UNPRIVILEGED_USER();
  open_store()->set_int("level", 4);
  ::chmod(db_file().c_str(), 0000);

  auto store = open_store();
  // Renaming needs write permission on the folder and not on the file, so an unreadable file can
  // still be moved and a new one created in its place.
  EXPECT_TRUE(store->persistent());
  // The earlier 4 went with the moved file, and a missing key reads as 0.
  EXPECT_EQ(store->get_int("level"), 0);
  EXPECT_THAT(files_starting_with("progress.db.corrupt-"), SizeIs(1));
  EXPECT_THAT(warnings_, SizeIs(1));
}

TEST_F(StoreFolders, ACorruptFileThatCannotBeRenamedIsLeftAndValuesStayInMemory) {
  MM_AS_UNPRIVILEGED_USER();
  // These bytes lack the header of an SQLite file. The known content also lets the test prove
  // later that nothing was changed.
  write_bytes(db_file(), std::string(4096, '\x5A'));
  ::chmod(db_file().c_str(), 0000);  // unreadable: rejected, but the folder refuses the rename
  ::chmod(folder_.c_str(), 0500);

  auto store = open_store();
  expect_memory_only(*store);
  ::chmod(folder_.c_str(), 0700);
  ::chmod(db_file().c_str(), 0600);
  // Readable again only because the modes were restored above, after the store had made its
  // decision.
  EXPECT_EQ(read_bytes(db_file()), std::string(4096, '\x5A'));
  EXPECT_THAT(files_starting_with("progress.db.corrupt-"), IsEmpty());
  ASSERT_THAT(warnings_, SizeIs(1));
  EXPECT_THAT(warnings_[0], HasSubstr("could not be moved aside"));
}

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // Keeps the pointer to the name and not a copy, so the name has to outlive the object; the
  // callers pass literals.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string because the text getenv returns may change or vanish once the variable
    // is set again.
    if (const char* old = std::getenv(name)) old_ = old;
    // A null value means unset, which differs from an empty string. The final 1 lets setenv
    // replace an existing value.
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // A variable that did not exist before is removed, not left behind as an empty one.
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(StoreDataFolder, FollowsXdgDataHomeThenHomeThenTheWorkingFolder) {
  // An empty or relative XDG_DATA_HOME counts as not set, so the home folder is used; with neither
  // variable, the result is a relative path in the working folder.
  const struct {
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/xdg/data", "/home/ana", "/xdg/data/metromorph"},
      {"", "/home/ana", "/home/ana/.local/share/metromorph"},
      {"relative/data", "/home/ana", "/home/ana/.local/share/metromorph"},
      {nullptr, "/home/ana", "/home/ana/.local/share/metromorph"},
      {nullptr, nullptr, "metromorph-data"},
  };
  for (const auto& c : cases) {
    // Null entries are swapped for text, since a string cannot be built from a null pointer.
    SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)") +
                 " HOME=" + (c.home ? c.home : "(unset)"));
    // Both variables are set for one case and restored at the end of each pass, so no case sees
    // the values of another.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(default_data_folder(), fs::path(c.expected));
  }
}

TEST_F(StoreFolders, AnEmptyFolderInTheDefinitionMeansTheDefaultDataFolder) {
  // The default folder is pointed into the test's own folder, so the real data folder of the user
  // is not touched.
  ScopedEnv xdg("XDG_DATA_HOME", folder_.c_str());
  StoreDef def;
  // The definition is built by hand with its folder left empty, so the warnings have to be
  // collected here as well.
  def.on_warning = [this](const std::string& line) { warnings_.push_back(line); };
  auto store = Store::open(def);
  EXPECT_TRUE(store->persistent());
  EXPECT_EQ(store->file_path(), folder_ / "metromorph" / "progress.db");
  EXPECT_THAT(warnings_, IsEmpty());
}

}  // namespace
}  // namespace mm::store_test
