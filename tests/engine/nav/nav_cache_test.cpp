/*
 * A mesh is requested repeatedly through NavMesh::load_or_build with a private cache folder, and
 * NavCacheInfo tells whether it came from the file or was built. The key derived from geometry and
 * settings names the file, so changed input has to lead to another file, and a file that fails its
 * checks has to be replaced by a fresh build. Cache trouble must never cost the caller a usable
 * mesh. Between loads, small byte helpers read, damage and rewrite the file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/nav/navmesh.hpp"
#include "tests/engine/nav/nav_scenes.hpp"

namespace mm {
namespace {

using namespace nav_test;
namespace fs = std::filesystem;

std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// An index past the end returns the string unchanged. That also covers size() - 1 on an empty
// string, which wraps round to a huge value.
std::string flipped(std::string s, std::size_t at) {
  if (at < s.size()) s[at] = static_cast<char>(s[at] ^ 0x10);
  return s;
}

void write_bytes(const fs::path& file, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are flushed before the
  // next load opens the file.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class NavCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run in parallel out of each other's folders.
    // The folder is removed first in case an earlier process with the same id left one, and it is
    // not created here: load_or_build has to do that.
    dir_ = fs::temp_directory_path() / ("mm_nav_cache_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::unique_ptr<NavMesh> load(const NavGeometry& g, NavCacheInfo& info, const NavBuildSettings& s = {}) {
    std::string error;
    auto mesh = NavMesh::load_or_build(g, s, dir_, &info, &error);
    EXPECT_NE(mesh, nullptr) << error;
    return mesh;
  }
  fs::path dir_;
};

TEST_F(NavCacheTest, SecondLoadReadsTheCacheAndAnswersTheSamePaths) {
  const NavGeometry g = yard();
  NavCacheInfo first, second;
  auto built = load(g, first);
  auto loaded = load(g, second);
  ASSERT_TRUE(built && loaded);
  EXPECT_FALSE(first.from_cache);
  // A rebuild reason is for a file that was present but refused, so a plain first build leaves it
  // empty.
  EXPECT_TRUE(first.rebuild_reason.empty()) << "no file existed";
  EXPECT_TRUE(first.write_error.empty()) << first.write_error;
  EXPECT_EQ(first.file, dir_ / (first.key + ".navmesh"));
  EXPECT_TRUE(second.from_cache) << second.rebuild_reason;
  EXPECT_EQ(second.key, first.key);
  EXPECT_EQ(loaded->stats().polygons, built->stats().polygons);

  const glm::vec3 start(-40, 0, 40);
  // The targets mix reachable ground, the pen, which gives a partial path, and the block's
  // footprint, which gives none, so the loaded mesh must match the built one in failure as well as
  // success.
  const glm::vec3 targets[] = {
      {30, 0, -30}, {45, 0, 45}, {kBlockCenter.x + 7, 0, kBlockCenter.z}, kPenCenter, {14, 0, 14}};
  for (const glm::vec3& t : targets) {
    SCOPED_TRACE(testing::Message() << t.x << ", " << t.z);
    NavPath a, b;
    EXPECT_EQ(built->find_path(start, t, a), loaded->find_path(start, t, b));
    EXPECT_EQ(a.corners, b.corners);
  }
}

TEST_F(NavCacheTest, ChangedGeometryOrSettingsChangeTheKeyAndBuildAfresh) {
  const NavGeometry base = yard();
  NavCacheInfo info;
  load(base, info);
  const std::string base_key = info.key;
  EXPECT_EQ(NavMesh::cache_key(base, {}), base_key);

  NavGeometry moved = base;
  moved.vertices.back().x += 0.1f;
  NavGeometry opened = base;
  // The triangles stay the same and only the last solid marking goes, so a key made from vertices
  // and indices alone would miss this change.
  opened.solids.pop_back();
  NavBuildSettings finer;
  finer.cell_size = 0.4f;
  NavBuildSettings split;
  split.partition = NavPartition::watershed;
  const std::pair<const char*, std::function<void(NavCacheInfo&)>> changes[] = {
      {"a vertex moved", [&](NavCacheInfo& i) { load(moved, i); }},
      {"a solid opened", [&](NavCacheInfo& i) { load(opened, i); }},
      {"finer cells", [&](NavCacheInfo& i) { load(base, i, finer); }},
      {"other partition", [&](NavCacheInfo& i) { load(base, i, split); }},
  };
  // The base file is still in the folder, so from_cache staying false shows that it was not picked
  // up for the changed input.
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    NavCacheInfo changed;
    change(changed);
    EXPECT_NE(changed.key, base_key);
    EXPECT_FALSE(changed.from_cache);
  }
}

TEST_F(NavCacheTest, DamagedOrMismatchedCacheFileIsRebuiltNotTrusted) {
  const NavGeometry g = yard();
  NavGeometry other = ground_with_obstacle();
  NavCacheInfo other_info;
  load(other, other_info);
  const std::string other_file = read_bytes(other_info.file);

  using Damage = std::function<std::string(std::string)>;
  // The cases need different checks. A flipped byte keeps the length, appended junk leaves the
  // original bytes intact, and another mesh's file is undamaged in itself and only wrong for this
  // key.
  const std::pair<const char*, Damage> damages[] = {
      {"empty", [](std::string) { return std::string(); }},
      {"cut in half", [](std::string s) { return s.substr(0, s.size() / 2); }},
      {"cut to its header", [](std::string s) { return s.substr(0, 40); }},
      {"one payload byte flipped", [](std::string s) { return flipped(s, s.size() / 2); }},
      {"last byte flipped", [](std::string s) { return flipped(s, s.size() - 1); }},
      {"key byte flipped", [](std::string s) { return flipped(s, 16); }},
      {"junk appended", [](std::string s) { return s + "junk"; }},
      {"garbage", [](std::string s) { return std::string(s.size(), 'x'); }},
      {"another mesh's file", [&](std::string) { return other_file; }},
  };
  for (const auto& [name, damage] : damages) {
    SCOPED_TRACE(name);
    // The same info serves three loads in a row, so each load has to overwrite what the one before
    // it reported.
    NavCacheInfo info;
    load(g, info);
    // The load above made sure of a good file, either by building it or by reading the one
    // repaired in the previous round; now it is spoiled in place.
    write_bytes(info.file, damage(read_bytes(info.file)));

    auto rebuilt = load(g, info);
    ASSERT_TRUE(rebuilt);
    EXPECT_FALSE(info.from_cache);
    EXPECT_NE(info.rebuild_reason.find(info.file.string()), std::string::npos) << info.rebuild_reason;
    NavPath path;
    EXPECT_TRUE(rebuilt->find_path({-40, 0, 40}, {30, 0, -30}, path));

    load(g, info);
    EXPECT_TRUE(info.from_cache) << "the rebuilt mesh replaced the bad file: " << info.rebuild_reason;
  }
}

TEST_F(NavCacheTest, UnwritableCacheFolderStillGivesAWorkingMesh) {
  fs::create_directories(dir_);
  // A regular file stands where the folder should be, so no cache file can be created beneath it,
  // whatever the user's permissions.
  const fs::path not_a_folder = dir_ / "file";
  write_bytes(not_a_folder, "x");
  NavCacheInfo info;
  std::string error;
  auto mesh = NavMesh::load_or_build(ground_with_obstacle(), {}, not_a_folder, &info, &error);
  ASSERT_TRUE(mesh) << error;
  EXPECT_FALSE(info.from_cache);
  EXPECT_FALSE(info.write_error.empty());
  NavPath path;
  EXPECT_TRUE(mesh->find_path({-10, 0, 0}, {10, 0, 0}, path));
}

}  // namespace
}  // namespace mm
