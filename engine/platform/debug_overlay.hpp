#pragma once
// The debug overlay: Dear ImGui windows above the game UI, toggled by PlatformDef::debug_key
// (F1), with
//   - the scene tree: objects with their own and in-hierarchy active flags, their components
//     and each component's registry fields, all editable (only expanded nodes cost anything);
//   - the pending delayed calls and running sequences of the scene;
//   - the trigger entries of the last physics step;
//   - the wall time of each frame step (Engine::step_times);
//   - a console whose lines go to a hook (the app runs scenario-runner commands with it).
//
// Input: while the overlay is open it sees the window's events before the game. A press that
// starts on one of its windows (and its release), and key presses while it has the keyboard
// (typing in the console, dragging a value), are its alone; everything else reaches the game
// as before. ImGui's pointer then follows the real mouse, not the touch-control pointer.
//
// The field editing and the console work without a window; the rest needs the platform's
// ImGui context.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/handle.hpp"

#include <SDL_events.h>
struct ImGuiInputTextCallbackData;

namespace mm {

class Component;
class Engine;
class SceneObject;
struct FieldInfo;

// --- field editing ---

// How the tree edits a field, from its type and current value: a bool as a checkbox, a
// number as a drag field (Ctrl+click types a value), 2 to 4 numbers (vectors, colours,
// rotations) as one drag field each, text as text typed in place, anything else (references,
// templates, lists, records) as its JSON text applied on Enter.
enum class FieldEditor { Checkbox, Integer, Number, Numbers, Text, Json };
FieldEditor editor_for(const FieldInfo& field, const nlohmann::json& value);

// The field's current value as JSON (as scene files write it).
nlohmann::json field_value(const Component& component, const FieldInfo& field);
// Writes a value to a field of the component, as a scene file would: references name
// objects by path in the component's scene, templates by file name. "" when it was written,
// else why not, naming the component type and the field ("Probe.count: expected ...").
std::string apply_field(Component& component, const FieldInfo& field, const nlohmann::json& value);
// The same from JSON text ("[1, 2, 3]", "\"Rig/Robot\"", "null").
std::string apply_field_text(Component& component, const FieldInfo& field, std::string_view text);

// --- console ---

struct ConsoleLine {
  enum Kind { Input, Output, Error };
  Kind kind;
  std::string text;
};

// The console's lines: what was typed and what the hook answered, one entry a line.
class DebugConsole {
 public:
  // Runs one line and returns the reply (may hold several lines; a line starting "error"
  // shows as an error).
  using Hook = std::function<std::string(const std::string& line)>;
  static constexpr std::size_t kScrollback = 500;  // lines kept
  static constexpr std::size_t kHistory = 50;      // typed lines recalled with Up and Down

  void set_hook(Hook hook) { hook_ = std::move(hook); }
  bool has_hook() const { return static_cast<bool>(hook_); }
  // Runs a line at once: "> line", then the reply's lines join the scroll-back. Returns
  // the reply; a blank line does nothing.
  std::string submit(const std::string& line);
  const std::deque<ConsoleLine>& scrollback() const { return lines_; }
  const std::deque<std::string>& history() const { return history_; }
  void clear() { lines_.clear(); }
  // Bumped whenever lines are added (the view scrolls to the end).
  std::uint64_t version() const { return version_; }

 private:
  void add(ConsoleLine::Kind kind, std::string_view text);

  Hook hook_;
  std::deque<ConsoleLine> lines_;
  std::deque<std::string> history_;
  std::uint64_t version_ = 0;
};

// --- the overlay ---

class DebugOverlay {
 public:
  // A rectangle in window coordinates (ImGui points: origin top-left, y down).
  struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool contains(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  };

  bool visible() const { return visible_; }
  void set_visible(bool visible);
  void toggle() { set_visible(!visible_); }

  DebugConsole& console() { return console_; }
  void set_console_hook(DebugConsole::Hook hook) { console_.set_hook(std::move(hook)); }

  // --- platform hooks ---
  // Sees each window event first while visible; true when the event is the overlay's alone.
  bool handle_event(const SDL_Event& event);
  // Just before the ImGui frame begins: while visible feeds ImGui the real mouse and the
  // keys released since and returns true; false leaves ImGui's pointer to the touch controls.
  bool feed_input();
  // Inside the ImGui frame: draws the windows and applies the edits made in them.
  void draw(Engine& engine);
  // Runs the console lines entered since the last call. Outside the frame: a command may run
  // frames of its own.
  void run_queued();

  // --- what the last drawn frame showed (input routing, tests) ---
  const std::vector<Box>& windows() const { return windows_; }
  bool covers(float x, float y) const;
  Box console_input() const { return console_input_; }
  bool has_keyboard() const { return keyboard_; }

 private:
  // A field of one component; a destroyed component's key matches nothing.
  struct FieldKey {
    Ref<Component> component;
    const FieldInfo* field = nullptr;
    bool is(const Component& c, const FieldInfo& f) const;
  };

  void record_window();
  void draw_scene_window(Engine& engine);
  void draw_object(SceneObject& object);
  void draw_component(Component& component);
  void draw_field(Component& component, const FieldInfo& field);
  void draw_info_window(Engine& engine);
  void draw_step_times(Engine& engine);
  void draw_timelines(Engine& engine);
  void draw_triggers(Engine& engine);
  void draw_console_window();
  void edit_field(Component& component, const FieldInfo& field, nlohmann::json value);
  static int browse_history(ImGuiInputTextCallbackData* data);

  bool visible_ = false;
  DebugConsole console_;
  std::vector<std::string> queued_;  // entered this frame, run by run_queued()
  std::string input_;                // the console's input line
  std::uint64_t shown_version_ = 0;
  int history_pos_ = -1;  // -1: not browsing the history
  bool refocus_input_ = false;
  int keep_keyboard_ = 0;  // frames the keyboard stays the console's while it refocuses

  // The real mouse (window coordinates) and the presses the overlay owns.
  float mouse_x_ = -1e9f, mouse_y_ = -1e9f;
  bool mouse_down_ = false, mouse_clicked_ = false;
  float wheel_ = 0.0f;
  bool owns_press_ = false;
  std::vector<std::int64_t> owned_fingers_;
  std::vector<int> pressed_keys_;       // scancodes pressed since the last frame began
  std::vector<SDL_Event> late_keyups_;  // their releases, shown to ImGui one frame late
  std::vector<SDL_Event> due_keyups_;
  bool keyboard_ = false;  // ImGui wanted the keyboard in the last frame
  float font_scale_ = 0.5f;

  std::vector<Box> windows_;
  Box console_input_;
  std::vector<std::function<void()>> edits_;  // applied after the windows are drawn

  const void* shown_scene_ = nullptr;  // identity only: the scene drawn last
  FieldKey error_field_;               // the field whose last edit failed, and why
  std::string error_;

  std::uint64_t trigger_steps_seen_ = 0;
  double triggers_seen_at_ = -1.0;  // game time of the last step that had entries
  std::vector<std::string> triggers_seen_;
};

}  // namespace mm
