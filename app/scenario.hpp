#pragma once
// The scenario runner: a text file of commands, one per line ('#' starts a comment), that
// drives the engine and checks what happened, headless or in a window (see Screen). The same
// commands serve as the in-game developer console. An `expect` that fails prints the file, the
// line, what was expected and what was found, and the scenario goes on; a bad line (an unknown
// command, target, class or field, a wrong count, a word that is not a number) stops it.
//
// Targets: PATH (an object by path from the scene root), @Class (the object of the first
// behaviour of that class whose object is active in the hierarchy, else the first there is),
// @Class.field (the object that reference field refers to), @Class.field[i] (entry i of a list
// field). A target that refers to nothing is not active. Values: integers, floats (compared
// within 1e-4 unless the command takes a tolerance), true, false, none (an empty reference),
// "text" (escapes \" \\ \n), and JSON lists and objects (an expected object names only the
// members that must match).
//
// Every command, by the file that adds it (app/commands_<topic>.cpp; the runner's own topics are
// always there, engine modules' come with add_all_commands in app/engine_setup):
//
// time
//   seed N                              reseed the one random generator
//   frame-time SECONDS                  the fixed frame time frames advance by (default 1/60)
//   frames N                            run N frames
//   seconds S                           run frames until S of frame time have passed
//   expect time-scale V
// store
//   store set-int KEY V                 store set-float KEY V
//   expect store-int KEY V              expect store-float KEY V
// scene
//   load SCENE                          by name; takes effect at the end of the next frame
//   expect scene NAME
//   expect count-tag TAG N              N active objects carry the tag
// objects
//   call TARGET Class.Operation [ARG]   ARG when the operation takes an integer or a text
//   set TARGET Component.field V        a registered field of a behaviour or engine component
//   static set Class.field V            expect static Class.field V
//   teleport TARGET X Y Z               world position, metres
//   spawn TEMPLATE X Y Z [YAW]          a copy of a template at a world position, turned YAW
//                                       degrees about +Y; it is a root object of the scene.
//                                       TEMPLATE is a template name, or a file NAME.json
//                                       relative to the scenario's folder (a test's own)
//   print TARGET                        the object's state as JSON, for humans
//   expect active TARGET true|false     active in the hierarchy
//   expect active-self TARGET true|false   the object's own flag
//   expect text TARGET "..."            the first component of the object with a text field
//   expect field [TARGET] Class.field V   without TARGET: @Class
//   expect position TARGET X Y Z [TOL]  world position within TOL metres (default 1e-4)
// log
//   expect log "LINE"                   a log line written since the last `expect log`
// physics
//   touch TARGET OTHER                  a trigger entry of OTHER's collider into TARGET, as a
//                                       physics step reports it
// weapons
//   damage TARGET AMOUNT                "ApplyDamage" with that amount and no owner, as a hit
// audio
//   expect sound TARGET playing|stopped   the first AudioSource on TARGET; paused is stopped
//   expect audio suspended|running      the whole output (suspended in the background)
// app (what the operating system tells the app, handed to the engine at once)
//   app background|foreground           out of sight (the level pauses, the sound stops), back
//   app low-memory                      drop what can be made again (GPU and sound caches)
//   app terminating                     about to be ended by the system
// input (applied at the input step of the next frame; X Y are screen pixels from the
// bottom-left corner, y up)
//   key down|up NAME                    axis NAME VALUE (Horizontal, Vertical)
//   pointer down|up X Y                 pointer move X Y
//   click TARGET                        a tap on the object's Button or Toggle
//   tap TARGET                          pointer down and up at the centre of the object's UIRect
//                                       on the screen: whatever is on top there takes it
//   focus lost                          the window loses the input focus, as the platform reports
// screen
//   screen WIDTHxHEIGHT DPI             the screen a headless run lays the UI out on (pixels,
//                                       pixels per inch); taps and projections use it
//   expect touch-targets MIN_MM         every control a tap can reach now lies on the screen, is
//                                       MIN_MM or more each way and covers no other; prints the
//                                       smallest
// ads
//   expect ads REQUEST...               exactly the ad requests since the last `expect ads`, in
//                                       order; none after it means no request. REQUEST is one
//                                       of show-banner-top-left, hide-banner-top-left,
//                                       show-banner-top-right, hide-banner-top-right,
//                                       show-banner-large-top-right, hide-banner-large-top-right,
//                                       show-video, show-interstitial
//   expect advert none|video|interstitial ["TEXT"]   the full-screen advert that shows, and a
//                                       text it draws now ("Close in 3", "X", "Metromorph")
//   ads dismiss                         the service closes the video or interstitial at once
//   ads tap-close                       a tap at the centre of the advert's close box
// view (what the player sees; see the README for what counts as seen)
//   screenshot FILE                     a PNG of the frame as drawn, FILE relative to the current
//                                       folder; needs a window (not --headless)
//   expect distance A B MAX             A's and B's world positions at most MAX metres apart
//   expect camera TARGET|none           the screen's camera is on TARGET (none: there is none)
//   expect on-screen TARGET [true|false]   TARGET's origin is seen (false: is not)
// state (app/state_hash.hpp: objects, flags, poses, fields, statics, store, time, generator)
//   state-hash                          prints "state-hash: HASH (frame N)", 16 hex digits
//   expect state-hash HASH              the state hashes to HASH
//   state-dump FILE                     the hashed state as text, to diff two runs
//
// Commands check their arguments with the shared helpers of app/command_args.hpp.
#include <filesystem>
#include <cstdint>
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
  // Runs `count` frames (at most kMaxFrames a command); a ScenarioError once the run's frame
  // budget (if set) would be passed.
  void run_frames(long count);
  // The most frames one command may run: about 4.6 hours of game time at 1/60 s.
  static constexpr long kMaxFrames = 1'000'000;
  // The most frames the whole run may advance (tools that must finish, e.g. fuzzing); -1: none.
  void set_frame_budget(long frames) { frame_budget_ = frames; }
  void set_screen(Screen screen) { screen_ = std::move(screen); }
  const Screen& screen() const { return screen_; }
  bool has_window() const { return static_cast<bool>(screen_.screenshot); }
  glm::ivec2 screen_size() const;  // the window's drawn frame, else the UI's screen (kHeadlessScreen)
  double frame_time() const { return frame_time_; }
  void set_frame_time(double seconds) { frame_time_ = seconds; }
  // Log lines from this serial on are the ones `expect log` has not looked at yet.
  std::uint64_t log_cursor() const { return log_cursor_; }
  void mark_log_read() { log_cursor_ = engine_.log().next_serial(); }

  int passed() const { return passed_; }
  int failed() const { return failed_; }
  std::string where() const;
  // The folder of the scenario file running (the current folder for the console).
  std::filesystem::path folder() const;

 private:
  void add_builtin_commands();
  Component* first_behaviour_of(const struct TypeInfo& type) const;

  Engine& engine_;
  Store& store_;
  std::ostream& out_;
  std::unordered_map<std::string, Command> commands_;
  Screen screen_;
  double frame_time_ = 1.0 / 60.0;
  long frame_budget_ = -1;
  std::uint64_t log_cursor_ = 0;
  std::string file_ = "(console)";
  int line_ = 0;
  int passed_ = 0;
  int failed_ = 0;
};

}  // namespace mm
