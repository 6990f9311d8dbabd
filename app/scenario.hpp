#pragma once
// The scenario runner: a text file of commands, one per line ('#' starts a comment), that
// drives the engine and checks what happened, headless or in a window (see Screen). The same
// commands serve as the in-game developer console. Systems add their own commands with
// add_command(); the README lists them all.
// `expect active` tests active in the hierarchy; `expect active-self` the object's own flag.
// What the player sees (app/commands_view): `screenshot FILE` (a window only),
// `expect distance A B MAX`, `expect camera TARGET|none`, `expect on-screen TARGET [true|false]`.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/engine.hpp"

namespace mm {

class Store;

// A line's words: bare words, and double-quoted texts with \" and \\ escapes.
struct Token {
  std::string text;
  bool quoted = false;
};
std::vector<Token> tokenize(std::string_view line, std::string* error);

// Stops the scenario: an unknown command, target, class or field, or a malformed line.
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ScenarioRunner {
 public:
  using Args = std::vector<Token>;
  using Command = std::function<void(ScenarioRunner&, const Args& args)>;

  // The window a run is shown in, filled by main; all empty for a headless run.
  struct Screen {
    // Before every frame the runner advances: show the frame drawn last, read the window.
    std::function<void()> before_frame;
    // Writes the frame drawn last as a PNG; false with the reason when it cannot.
    std::function<bool(const std::filesystem::path& file, std::string* error)> screenshot;
    // Pixels of the drawn frame.
    std::function<glm::ivec2()> size;
  };
  // The size a headless run projects onto (16:9).
  static constexpr glm::ivec2 kHeadlessScreen{1280, 720};

  ScenarioRunner(Engine& engine, Store& store, std::ostream& out);

  // Runs a file; the exit status is 0 only if it ran to its end and every expect held.
  int run_file(const std::filesystem::path& file);
  // One line (file and line number are for messages). Throws ScenarioError.
  void execute(std::string_view line);

  // `name` is the first word, or "expect WORD" for an expect.
  void add_command(std::string name, Command command);

  // --- for commands ---
  Engine& engine() { return engine_; }
  Store& store() { return store_; }
  std::ostream& out() { return out_; }
  // PATH, @Class, @Class.field, @Class.field[i]. Null when the target refers to nothing; a
  // ScenarioError for an unknown class or field.
  SceneObject* resolve_target(std::string_view target);
  SceneObject* require_target(std::string_view target);
  Component& component_on(SceneObject& object, std::string_view class_name);
  // A value word: integer, float, true, false, none, "text", or a JSON list/object.
  static nlohmann::json parse_value(const Token& t);
  // Numbers within the tolerance, lists entry by entry; an expected object names only the
  // members that must match.
  static bool values_match(const nlohmann::json& expected, const nlohmann::json& found, double tolerance = 1e-4);
  void expect(bool held, const std::string& what_expected, const std::string& what_found);
  void run_frames(long count);
  void set_screen(Screen screen) { screen_ = std::move(screen); }
  const Screen& screen() const { return screen_; }
  bool has_window() const { return static_cast<bool>(screen_.screenshot); }
  glm::ivec2 screen_size() const;  // the window's drawn frame, else kHeadlessScreen
  double frame_time() const { return frame_time_; }

  int passed() const { return passed_; }
  int failed() const { return failed_; }
  std::string where() const;

 private:
  void add_builtin_commands();
  Component* first_behaviour_of(const struct TypeInfo& type) const;

  Engine& engine_;
  Store& store_;
  std::ostream& out_;
  std::unordered_map<std::string, Command> commands_;
  Screen screen_;
  double frame_time_ = 1.0 / 60.0;
  std::uint64_t log_cursor_ = 0;
  std::string file_ = "(console)";
  int line_ = 0;
  int passed_ = 0;
  int failed_ = 0;
};

}  // namespace mm
