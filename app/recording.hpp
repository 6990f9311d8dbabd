#pragma once
// Recording a run and playing it back: a file that shows a bug.
//
// --record FILE writes, one JSON object a line: a header (the seed, the scene running or being
// loaded at the first frame, the store's keys and values then, the UI's screen size), then for
// every frame its frame time and what the input devices wrote into the touch controls at its
// input step (keys, axes, touches, hovers, focus losses, in the order written; a changed
// screen size), and at the end the frame count and the state hash (app/state_hash.hpp).
// --replay FILE starts an engine from the header, feeds every frame's input back in at the
// same input step with the same frame time, and compares its state hash with the recorded
// one. Only what comes through the input step is recorded: a console or scenario command that
// changes the game directly (set, call, teleport, a later load) is not in the file.
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/engine.hpp"
#include "engine/input/input_journal.hpp"

namespace mm {

class Store;

class Recorder : public EngineSystem {
 public:
  // Null with the reason when the file cannot be written.
  static std::unique_ptr<Recorder> open(const std::filesystem::path& file, Engine& engine, const Store* store,
                                        std::string* error);
  ~Recorder() override;

  // Writes the header at the first frame, then the frame.
  void input(Engine& engine) override;
  // The closing line (frame count, state hash); returns the hash. Called once, at the end.
  std::string finish();
  const std::filesystem::path& file() const { return file_; }

 private:
  friend Recorder* install_recorder(Engine&, const Store*, const std::filesystem::path&, std::string*);
  Recorder(const std::filesystem::path& file, Engine& engine, const Store* store);
  void write_header();

  std::filesystem::path file_;
  std::ofstream out_;
  Engine& engine_;
  const Store* store_;
  InputJournal journal_;
  bool started_ = false;
  bool finished_ = false;
  long frames_ = 0;
  glm::vec2 screen_{0.0f};
};

// Puts a recorder into the engine (after install_systems: it reads the input system's journal).
// Null with the reason when the file cannot be written.
Recorder* install_recorder(Engine& engine, const Store* store, const std::filesystem::path& file, std::string* error);

// A recording read back.
struct Recording {
  std::uint64_t seed = 0;
  std::string scene;       // live at the first frame
  std::string load;        // requested, when no scene was live yet
  nlohmann::json store;    // [{"key", "int"|"float"}]
  glm::vec2 screen{0.0f};  // 0: the default
  struct Frame {
    double dt = 0.0;
    InputJournal input;
    glm::vec2 screen{0.0f};  // 0: unchanged
  };
  std::vector<Frame> frames;
  std::string state_hash;  // empty when the recording did not end cleanly
  long recorded_frames = 0;
};

// False with the reason (file and line) when the file is not a recording.
bool read_recording(const std::filesystem::path& file, Recording& out, std::string* error);

// Plays `r` on an engine with the systems installed: fills the store, sets the screen size,
// starts the scene, then runs each frame. `before_frame` (may be empty) runs before each frame
// (a window shows the last one and reads its events); returning false stops the replay.
// Returns the state hash at the end.
std::string play_recording(const Recording& r, Engine& engine, Store& store, const std::function<bool()>& before_frame,
                           std::ostream& out);

}  // namespace mm
