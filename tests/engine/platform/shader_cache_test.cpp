// Linked shader programs kept between runs: the second build of the same sources loads the
// driver's binary, a damaged file is compiled over (and replaced), other sources get a file of
// their own, and no cache folder means no files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/platform/gl_program.hpp"
#include "platform_fixture.hpp"

namespace mm::test {
namespace {

class ShaderCache : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    if (IsSkipped()) return;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0) GTEST_SKIP() << "this driver hands out no program binaries";
    dir = std::filesystem::temp_directory_path() / ("mm-shader-cache-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Builds the lit program; checks it is usable either way, returns whether it came from a file.
  bool build(const char* vertex = gl::lit_vertex_source(), const char* fragment = gl::lit_fragment_source(),
             const std::filesystem::path& cache = {}) {
    std::string error;
    bool from_cache = true;
    GLuint program = gl::build_program(vertex, fragment, platform().desktop_gl(), &error,
                                       cache.empty() && !use_none ? dir : cache, &from_cache);
    EXPECT_NE(program, 0u) << error;
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    EXPECT_EQ(ok, GL_TRUE);
    EXPECT_GE(glGetUniformLocation(program, "u_view_projection"), 0);
    glDeleteProgram(program);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return from_cache;
  }
  std::size_t files() const {
    if (!std::filesystem::exists(dir)) return 0;
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.path().extension() == ".bin";
    return n;
  }

  std::filesystem::path dir;
  bool use_none = false;
};

TEST_F(ShaderCache, TheSecondBuildLoadsTheFirstOnesBinary) {
  EXPECT_FALSE(build());
  EXPECT_EQ(files(), 1u);
  EXPECT_TRUE(build());
  EXPECT_TRUE(build());
  EXPECT_EQ(files(), 1u);
}

TEST_F(ShaderCache, ADamagedFileIsCompiledOverAndReplaced) {
  build();
  ASSERT_EQ(files(), 1u);
  const auto file = std::filesystem::directory_iterator(dir)->path();
  for (const char* junk : {"x", "not a program binary at all, just text"}) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << junk;
    EXPECT_FALSE(build()) << junk;
    EXPECT_TRUE(build()) << "rewritten after '" << junk << "'";
  }
}

TEST_F(ShaderCache, OtherSourcesGetTheirOwnFileAndNoFolderKeepsNone) {
  build();
  EXPECT_FALSE(build(gl::particle_vertex_source(), gl::particle_fragment_source()));
  EXPECT_EQ(files(), 2u);
  EXPECT_TRUE(build(gl::particle_vertex_source(), gl::particle_fragment_source()));
  EXPECT_TRUE(build());
  use_none = true;
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(build());
  EXPECT_FALSE(build());
  EXPECT_EQ(files(), 0u);
}

}  // namespace
}  // namespace mm::test
