// Reading a recording back: a good file gives its header and frames; a bad one a reason that
// names the file, the line and what is wrong.
#include "app/recording.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace mm {
namespace {

const std::string kHeader =
    R"({"metromorph_recording":1,"seed":7,"scene":"MainMenu","load":"","store":[{"key":"count1","int":2}],"screen":[1280,720]})";

// The stream is a temporary, so it is flushed and closed at the end of its statement, before a
// reader opens the path. The process id keeps test processes running side by side apart; within
// one process each call overwrites the same file, and the caller removes it.
std::filesystem::path write_file(const std::string& text) {
  auto path = std::filesystem::temp_directory_path() / ("recording-" + std::to_string(::getpid()) + ".jsonl");
  std::ofstream(path) << text;
  return path;
}

TEST(Recording, AGoodFileGivesItsHeaderFramesAndEnd) {
  auto path = write_file(
      kHeader + "\n" + R"({"dt":0.02})" + "\n" +
      R"({"dt":0.01,"in":[{"k":"key","o":"keyboard","n":"W","d":true},{"k":"down","id":0,"p":[10,20]},{"k":"axis","o":"gamepad","n":"Vertical","v":null}],"screen":[800,600]})" +
      "\n" + R"({"end":{"frames":2,"state_hash":"0123456789abcdef"}})" + "\n");
  Recording r;
  std::string error;
  ASSERT_TRUE(read_recording(path, r, &error)) << error;
  EXPECT_EQ(r.seed, 7u);
  EXPECT_EQ(r.scene, "MainMenu");
  EXPECT_EQ(r.store.size(), 1u);
  // Two "dt" lines make two frames; the closing "end" line gives the hash and is not a frame.
  ASSERT_EQ(r.frames.size(), 2u);
  EXPECT_DOUBLE_EQ(r.frames[0].dt, 0.02);
  ASSERT_EQ(r.frames[1].input.size(), 3u);
  EXPECT_EQ(r.frames[1].input[0].name, "W");
  EXPECT_EQ(r.frames[1].input[0].origin, InputOrigin::Keyboard);
  EXPECT_EQ(r.frames[1].input[1].position, glm::vec2(10, 20));
  // JSON has no NaN, so a null axis value stands for it. NaN is unequal even to itself, hence
  // isnan and not EXPECT_EQ.
  EXPECT_TRUE(std::isnan(r.frames[1].input[2].value));
  EXPECT_EQ(r.frames[1].screen, glm::vec2(800, 600));
  EXPECT_EQ(r.state_hash, "0123456789abcdef");
  std::filesystem::remove(path);
}

struct BadFile {
  const char* what;
  std::string text;
  const char* reason;  // part of the message, after "FILE:LINE: "
};

TEST(Recording, ABadFileIsRefusedWithTheLineAndTheReason) {
  const BadFile cases[] = {
      {"not a recording", R"({"seed":1})", ":1: not a recording of this program"},
      {"not JSON", kHeader + "\n{dt:1}", ":2: not a JSON object"},
      {"a negative frame time", kHeader + "\n" + R"({"dt":-1})", ":2: 'dt' must be a frame time"},
      {"no frame time", kHeader + "\n" + R"({"in":[]})", ":2: "},
      {"an unknown event", kHeader + "\n" + R"({"dt":0.1,"in":[{"k":"jump"}]})", "unknown input event kind \"jump\""},
      {"an unknown origin", kHeader + "\n" + R"({"dt":0.1,"in":[{"k":"key","o":"mind","n":"W","d":true}]})",
       "unknown input origin \"mind\""},
      {"a touch without a position", kHeader + "\n" + R"({"dt":0.1,"in":[{"k":"down","id":0}]})",
       "an input event lacks 'p'"},
      {"a line after the end", kHeader + "\n" + R"({"end":{"frames":0,"state_hash":"x"}})" + "\n" + R"({"dt":0.1})",
       ":3: a line after the recording's end"},
      {"an empty file", "", "empty, not a recording"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.what);
    auto path = write_file(c.text);
    Recording r;
    std::string error;
    EXPECT_FALSE(read_recording(path, r, &error));
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    std::filesystem::remove(path);
  }
}

}  // namespace
}  // namespace mm
