/*
 * Draws a debug overlay with ImGui, in three windows (object tree, engine state, console), and
 * decides which SDL events it keeps from the game. handle_event collects input as it arrives,
 * feed_input hands it to ImGui and so must run before the ImGui frame begins, and draw builds the
 * windows inside that frame. The window rectangles recorded by draw are what handle_event tests
 * pointer events against until the next draw. Field values travel as JSON: read through the type
 * registry, shown in a matching widget, and written back through a queue that draw empties once
 * the windows are done. Console lines wait in a queue of their own until run_queued.
 */
#include "engine/platform/debug_overlay.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_stdlib.h>

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/data/content.hpp"
#include "engine/data/json_text.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/physics.hpp"

namespace mm {

namespace {

using Json = nlohmann::json;

constexpr float kTextPixels = 16.0f;                // the overlay's text height; the font atlas is rasterised larger
constexpr float kMargin = 10.0f;                    // points between the windows and the screen's edges
constexpr float kTop = 80.0f;                       // points left free at the top for the frame-time overlay
constexpr float kConsoleShare = 0.25f;              // share of the screen height for the console
constexpr float kConsoleMin = 120.0f;               // points
constexpr float kSideShare = 0.34f;                 // share of the screen width for the tree and for the engine window
constexpr float kBackground = 0.92f;                // window background opacity
constexpr std::string_view kUntagged = "Untagged";  // the tag of objects given none
const ImVec4 kErrorColour(1.0f, 0.45f, 0.40f, 1.0f);
const ImVec4 kInputColour(0.55f, 0.80f, 1.0f, 1.0f);
const ImVec4 kInactiveColour(0.55f, 0.55f, 0.58f, 1.0f);
const ImVec4 kComponentColour(0.95f, 0.80f, 0.45f, 1.0f);

// Where the windows first appear: the tree on the left, the engine's steps on the right, the
// console along the bottom.
struct Layout {
  // All values are in points. The tree and the engine window share side_height and side_width.
  float console_top, console_height, side_height, side_width;
};
// On a 1280x720 display the console is max(120, 180) = 180 high and starts at 720 - 180 - 10 =
// 530; the side windows are 530 - 80 - 10 = 440 high and 435.2 wide. The minimums keep the heights
// positive on a very low display, where the windows then overlap.
Layout first_layout(ImVec2 display) {
  Layout l;
  l.console_height = std::max(kConsoleMin, display.y * kConsoleShare);
  l.console_top = std::max(kTop, display.y - l.console_height - kMargin);
  l.side_height = std::max(kConsoleMin, l.console_top - kTop - kMargin);
  l.side_width = display.x * kSideShare;
  return l;
}

// The prefix of error messages. It names the component's own type, even for a field that a base
// type declares.
std::string field_label(const Component& c, const FieldInfo& f) { return c.type_name() + "." + f.name; }

// Lets a field's reader turn paths and template names into objects. Both lookups report failure by
// throwing FieldError, which apply_field turns into a message. The lambdas hold plain pointers to
// the scene and the engine, so the context must not outlive them; apply_field uses it for a single
// read.
ResolveContext context_of(Component& c) {
  ResolveContext ctx;
  Scene* scene = &c.scene();
  Engine* engine = &c.engine();
  ctx.object = [scene](std::string_view path) -> SceneObject* {
    SceneObject* o = scene->find_path(path);
    if (!o) throw FieldError("no object at path '" + std::string(path) + "'");
    return o;
  };
  ctx.templ = [engine](std::string_view name) -> Template {
    std::string error;
    Template t = engine->content().find_template(name, &error);
    // An empty template is the sign of a failed lookup; the reason is in error.
    if (t.empty()) throw FieldError(error);
    return t;
  };
  return ctx;
}

// The fields of a component's type and of its base types, the base's first.
std::vector<const FieldInfo*> fields_of(const Component& c) {
  // The chain is collected from the derived type to the base and then walked backwards. The result
  // points into the type registry's own entries, and those addresses later serve as widget ids, as
  // the key of the shown error and inside queued edits, so they have to stay put. A component
  // without a type gives an empty list.
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = c.type(); t; t = t->base) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const auto& f : (*it)->fields) out.push_back(&f);
  return out;
}

// Only operations without an argument qualify, because a button has none to supply. Unlike
// fields_of, the order is the component's own type first, then its bases.
std::vector<const OpInfo*> plain_ops_of(const Component& c) {
  std::vector<const OpInfo*> out;
  for (const TypeInfo* t = c.type(); t; t = t->base)
    for (const auto& op : t->ops)
      if (op.arg == OpArgKind::None) out.push_back(&op);
  return out;
}

std::string object_name(const SceneObject* o) { return o ? o->path() : std::string("(destroyed)"); }

// The reference is resolved at the moment of drawing, so a behaviour that has gone since the list
// was made shows as destroyed.
std::string behaviour_name(const Ref<Behaviour>& ref) {
  Behaviour* b = ref.get();
  return b ? b->object().path() + "  " + b->type_name() : std::string("(destroyed)");
}

// Either collider may be gone by now; each side falls back to "(destroyed)" on its own.
std::string trigger_line(const PhysicsSystem::TriggerEntry& e) {
  Collider* t = e.trigger.get();
  Collider* o = e.other.get();
  return object_name(t ? &t->object() : nullptr) + "  <-  " + object_name(o ? &o->object() : nullptr);
}

// Drag speed of a number: a tenth of a percent of its size, at least 0.01.
float drag_speed(double v) { return static_cast<float>(std::max(0.01, std::fabs(v) * 0.001)); }

// Text of nothing but blanks gives an empty string, which the console takes as nothing to run.
// Once a first non-blank character is found, a last one must exist too, so the substr length is at
// least 1.
std::string trimmed(std::string_view s) {
  auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  auto last = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(first, last - first + 1));
}

}  // namespace

// --- field editing ---

FieldEditor editor_for(const FieldInfo& field, const Json& value) {
  // The widget follows from the value the field holds now; the declared type only matters for
  // strings. A string field of another type than "text" is edited as JSON, quotes included, as are
  // null, objects and mixed lists.
  if (value.is_boolean()) return FieldEditor::Checkbox;
  if (value.is_number_integer() || value.is_number_unsigned()) return FieldEditor::Integer;
  if (value.is_number_float()) return FieldEditor::Number;
  if (value.is_string() && field.type_name == "text") return FieldEditor::Text;
  // The limit of 4 matches the fixed arrays in draw_field, so raising it here means enlarging
  // those. [1, 2, 3] gets number boxes, while [1] and a list of five fall through to JSON.
  if (value.is_array() && value.size() >= 2 && value.size() <= 4 &&
      std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_number(); }))
    return FieldEditor::Numbers;
  return FieldEditor::Json;
}

// The registry's functions are type-erased. They receive the address of the Component base, here
// and in apply_field, so they have to cast back from exactly that type.
Json field_value(const Component& component, const FieldInfo& field) {
  return field.write(static_cast<const void*>(&component));
}

// Returns an empty string on success and the message otherwise. Catching here keeps a rejected
// value from ending the draw call that runs the queued edits.
std::string apply_field(Component& component, const FieldInfo& field, const Json& value) {
  try {
    field.read(static_cast<void*>(&component), value, context_of(component));
    return {};
  } catch (const std::exception& e) {  // FieldError, or what a property's setter threw
    return field_label(component, field) + ": " + e.what();
  }
}

// Like apply_field, but starts from typed text. Text that doesn't parse returns before the
// component is touched; the quoted text is passed to the parser as the label of its source.
std::string apply_field_text(Component& component, const FieldInfo& field, std::string_view text) {
  std::string error;
  std::string label = "'";
  label.append(text).append("'");
  auto value = parse_json_text(text, label, &error);
  if (!value)
    return field_label(component, field) + ": expected JSON text (a number, true, false, null, \"text\", [list] or " +
           "{object}), found " + error;
  return apply_field(component, field, *value);
}

// --- console ---

void DebugConsole::add(ConsoleLine::Kind kind, std::string_view text) {
  lines_.push_back({kind, std::string(text)});
  while (lines_.size() > kScrollback) lines_.pop_front();
  // Once the scrollback is full its size stops changing, so the console window compares this
  // counter to learn that lines were added.
  ++version_;
}

// Runs one command: trims it, remembers it, echoes it, calls the hook and splits the reply into
// scrollback lines. The whole reply is also returned. A blank line does nothing and returns an
// empty string.
std::string DebugConsole::submit(const std::string& line) {
  std::string command = trimmed(line);
  if (command.empty()) return {};
  // Only back-to-back repeats are merged: a, a, b, a is remembered as a, b, a.
  if (history_.empty() || history_.back() != command) history_.push_back(command);
  while (history_.size() > kHistory) history_.pop_front();
  add(ConsoleLine::Input, "> " + command);
  std::string reply;
  if (!hook_) {
    reply = "error: this run has no console";
  } else {
    // An exception from the hook becomes an error line, so the commands queued behind this one
    // still run.
    try {
      reply = hook_(command);
    } catch (const std::exception& e) {
      reply = std::string("error: ") + e.what();
    }
  }
  // "ok\nerror: x\n" gives two lines, the second in the error colour; the final newline adds none
  // because start then equals the size. An empty line in the middle is kept.
  std::size_t start = 0;
  while (start < reply.size()) {
    std::size_t end = reply.find('\n', start);
    if (end == std::string::npos) end = reply.size();
    std::string_view piece(reply.data() + start, end - start);
    // Searching backwards from position 0 makes this a prefix test: "error" further along the line
    // doesn't count.
    add(piece.rfind("error", 0) == 0 ? ConsoleLine::Error : ConsoleLine::Output, piece);
    start = end + 1;
  }
  return reply;
}

// --- input ---

void DebugOverlay::set_visible(bool visible) {
  // A call that changes nothing must return here, or it would drop a drag or a key press in
  // progress.
  if (visible_ == visible) return;
  visible_ = visible;
  owns_press_ = false;
  owned_fingers_.clear();
  pressed_keys_.clear();
  late_keyups_.clear();
  due_keyups_.clear();
  mouse_down_ = mouse_clicked_ = false;
  wheel_ = 0.0f;
  keyboard_ = false;
  // With no rectangles nothing is covered, so pointer events go to the game until the next draw
  // records the windows again.
  windows_.clear();
  console_input_ = {};
  if (visible && SDL_WasInit(SDL_INIT_VIDEO)) {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);  // where the pointer is before it next moves
    mouse_x_ = float(x);
    mouse_y_ = float(y);
  }
  if (!visible && ImGui::GetCurrentContext()) {
    // Keys released while hidden never reach ImGui: forget the held ones.
    ImGuiIO& io = ImGui::GetIO();
    std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
    io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
  }
}

// Tests the rectangles of the last draw, so a window that moves is matched at its new place only
// after it has been drawn there.
bool DebugOverlay::covers(float x, float y) const {
  return std::any_of(windows_.begin(), windows_.end(), [&](const Box& b) { return b.contains(x, y); });
}

// True means the overlay keeps the event. Keys and text are passed to ImGui at once, and the
// return value only tells whether the game should see them as well; mouse state is stored here and
// handed over by feed_input.
bool DebugOverlay::handle_event(const SDL_Event& e) {
  if (!visible_) return false;
  switch (e.type) {
    case SDL_KEYDOWN:
      // Recorded even when the game also gets the key, since ImGui sees the press either way and
      // needs the release delayed if it comes in the same frame.
      pressed_keys_.push_back(e.key.keysym.scancode);
      ImGui_ImplSDL2_ProcessEvent(&e);
      return keyboard_;
    case SDL_TEXTINPUT: ImGui_ImplSDL2_ProcessEvent(&e); return keyboard_;
    case SDL_KEYUP:
      // A tap shorter than a frame (a quick Enter) would never show as held: its release
      // reaches ImGui a frame late. The game always sees a release at once.
      if (std::find(pressed_keys_.begin(), pressed_keys_.end(), e.key.keysym.scancode) != pressed_keys_.end())
        late_keyups_.push_back(e);
      else ImGui_ImplSDL2_ProcessEvent(&e);
      return false;
    case SDL_MOUSEMOTION:
      mouse_x_ = float(e.motion.x);
      mouse_y_ = float(e.motion.y);
      // Plain hovering stays visible to the game; motion is kept only during a drag that began on
      // a window.
      return owns_press_;
    case SDL_MOUSEBUTTONDOWN:
      mouse_x_ = float(e.button.x);
      mouse_y_ = float(e.button.y);
      if (e.button.button != SDL_BUTTON_LEFT) return covers(mouse_x_, mouse_y_);
      mouse_down_ = mouse_clicked_ = true;
      // A second left press without a release in between stays with the owner of the first.
      if (owns_press_) return true;
      owns_press_ = covers(mouse_x_, mouse_y_);
      return owns_press_;
    case SDL_MOUSEBUTTONUP: {
      mouse_x_ = float(e.button.x);
      mouse_y_ = float(e.button.y);
      if (e.button.button != SDL_BUTTON_LEFT) return covers(mouse_x_, mouse_y_);
      mouse_down_ = false;
      // The release goes where the press went, wherever the pointer is now. A drag begun in the
      // game and let go over a window still ends in the game.
      bool owned = owns_press_;
      owns_press_ = false;
      return owned;
    }
    case SDL_MOUSEWHEEL:
      // The last known mouse position decides, as the position isn't read from the wheel event.
      // Steps add up until feed_input takes them.
      if (!covers(mouse_x_, mouse_y_)) return false;
      wheel_ += float(e.wheel.y);
      return true;
    case SDL_FINGERDOWN: {
      // Fingers run 0..1 across the window; ImGui's display is the window in points.
      ImVec2 size = ImGui::GetIO().DisplaySize;
      // On a display 1280 points wide, x = 0.5 becomes 640.
      if (!covers(e.tfinger.x * size.x, e.tfinger.y * size.y)) return false;
      owned_fingers_.push_back(e.tfinger.fingerId);
      return true;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Ownership is settled when the finger goes down: an owned finger stays with the overlay
      // after leaving the window, and another one stays with the game after sliding onto it.
      auto it = std::find(owned_fingers_.begin(), owned_fingers_.end(), e.tfinger.fingerId);
      if (it == owned_fingers_.end()) return false;
      if (e.type == SDL_FINGERUP) owned_fingers_.erase(it);
      return true;
    }
    default: return false;
  }
}

// Must run once a frame, as each call moves the delayed key releases one step on. For a quick tap,
// this frame's call moves the release from late to due and ImGui draws the key as held; the next
// call delivers it. Returns false when the overlay is hidden and nothing was fed.
bool DebugOverlay::feed_input() {
  if (!visible_) return false;
  // Has to come before the next line, which replaces the due list; the other way round, a release
  // would arrive in the same frame as its press.
  for (const SDL_Event& e : due_keyups_) ImGui_ImplSDL2_ProcessEvent(&e);
  due_keyups_ = std::move(late_keyups_);
  late_keyups_.clear();
  // From here on only presses of the coming frame count, so the release of a key held for longer
  // goes to ImGui without delay.
  pressed_keys_.clear();
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(mouse_x_, mouse_y_);
  // A press and release between two frames still shows as one frame held: the click counts.
  io.MouseDown[0] = mouse_down_ || mouse_clicked_;
  mouse_clicked_ = false;
  io.MouseWheel += wheel_;
  wheel_ = 0.0f;
  return true;
}

void DebugOverlay::run_queued() {
  // Taking the list first means a line queued while these commands run waits for the next call and
  // can't disturb the loop. The replies need no handling here, since submit has already put them
  // in the scrollback.
  std::vector<std::string> lines = std::move(queued_);
  queued_.clear();
  for (const auto& line : lines) console_.submit(line);
}

// --- drawing ---

bool DebugOverlay::FieldKey::is(const Component& c, const FieldInfo& f) const {
  // A reference whose component is gone gives null, which never equals the address of c, so a
  // stale key matches nothing.
  return field == &f && component.get() == &c;
}

void DebugOverlay::draw(Engine& engine) {
  if (!visible_) return;
  windows_.clear();
  console_input_ = {};
  if (engine.scene() != shown_scene_) {
    // What was kept about the old scene's objects names nothing in the new one.
    shown_scene_ = engine.scene();
    triggers_seen_.clear();
    // Negative means that no trigger entries have been seen in this scene; draw_triggers then
    // leaves out the remembered list.
    triggers_seen_at_ = -1.0;
  }
  ImGuiIO& io = ImGui::GetIO();
  // An atlas rasterised at 32 pixels gives 16 / 32 = 0.5. The cap of 1 means that a smaller font
  // is never enlarged. Without a loaded font the previous scale stays.
  if (io.Fonts && io.Fonts->Fonts.Size > 0 && io.Fonts->Fonts[0]->FontSize > 0.0f)
    font_scale_ = std::min(1.0f, kTextPixels / io.Fonts->Fonts[0]->FontSize);
  draw_scene_window(engine);
  draw_info_window(engine);
  draw_console_window();
  // Items activated in this frame (a click into the console) hold the keyboard from now on.
  keyboard_ = ImGui::IsAnyItemActive() || io.WantCaptureKeyboard || keep_keyboard_ > 0;
  // Enter sets the count to 3 during a draw, so that draw and the two after it claim the keyboard
  // (3, 2, 1). That bridges the gap until the input box is active again.
  if (keep_keyboard_ > 0) --keep_keyboard_;
  // Edits may change the objects that the windows have just walked, so they run after all three
  // are drawn. An edit queued by another edit waits for the next draw.
  std::vector<std::function<void()>> edits = std::move(edits_);
  edits_.clear();
  for (auto& edit : edits) edit();
}

// Call it between Begin and End, and also when Begin returned false: a collapsed window still
// shows a title bar that has to catch clicks. The font scale belongs to the current window, so
// each one needs it set.
void DebugOverlay::record_window() {
  ImGui::SetWindowFontScale(font_scale_);
  ImVec2 p = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
  windows_.push_back({p.x, p.y, p.x + s.x, p.y + s.y});
}

void DebugOverlay::draw_scene_window(Engine& engine) {
  Layout layout = first_layout(ImGui::GetIO().DisplaySize);
  // FirstUseEver applies the layout only while ImGui has no stored place for the window;
  // afterwards the user's own arrangement wins.
  ImGui::SetNextWindowPos(ImVec2(kMargin, kTop), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(layout.side_width, layout.side_height), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(kBackground);
  Scene* scene = engine.scene();
  // ImGui takes the id from "###" onwards, so the window keeps its place and size when the scene's
  // name changes.
  std::string title = "Scene: " + (scene ? scene->name() : std::string("(none)")) + "###debug-scene";
  bool open = ImGui::Begin(title.c_str());
  record_window();
  if (open) {
    if (!scene) {
      ImGui::TextDisabled("no scene is loaded");
    } else {
      ImGui::PushTextWrapPos(0.0f);
      ImGui::TextDisabled("%zu objects. The box is an object's own active flag; grey: inactive in the hierarchy.",
                          scene->object_count());
      ImGui::PopTextWrapPos();
      ImGui::Separator();
      for (SceneObject* root : scene->roots()) draw_object(*root);
    }
  }
  // End must follow each Begin, whatever Begin returned.
  ImGui::End();
}

// Collapsed, an object costs its row; its components, fields and children are read only
// while it is expanded. Edits are queued: the tree is not changed while it is walked.
void DebugOverlay::draw_object(SceneObject& o) {
  // The address serves as the id, so objects of the same name keep separate checkboxes and open
  // states.
  ImGui::PushID(&o);
  bool active = o.active_self();
  if (ImGui::Checkbox("##active", &active)) {
    // The edit runs later, so it holds a reference that can be checked rather than a raw pointer;
    // if the object is gone by then, nothing happens.
    Ref<SceneObject> ref(o);
    edits_.push_back([ref, active] {
      if (SceneObject* x = ref.get()) x->set_active(active);
    });
  }
  ImGui::SameLine();
  // An object whose own box is ticked still shows grey when an ancestor is inactive.
  bool dim = !o.active_in_hierarchy();
  bool tagged = !o.tag().empty() && o.tag() != kUntagged;
  if (dim) ImGui::PushStyleColor(ImGuiCol_Text, kInactiveColour);
  // The id is the fixed "##node" and the visible text is passed apart from it, so a new name or
  // tag doesn't fold the row.
  bool open = ImGui::TreeNodeEx(
      "##node",
      ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_OpenOnDoubleClick | ImGuiTreeNodeFlags_SpanAvailWidth,
      "%s%s%s", o.name().c_str(), tagged ? "  #" : "", tagged ? o.tag().c_str() : "");
  if (dim) ImGui::PopStyleColor();
  if (open) {
    ImGui::TextDisabled("active: own %s, in hierarchy %s", o.active_self() ? "on" : "off",
                        o.active_in_hierarchy() ? "yes" : "no");
    glm::vec3 p = o.position();
    float v[3] = {p.x, p.y, p.z};
    // True only in frames where the value changed. The equal limits 0 and 0 mean no clamping in
    // ImGui, and 0.05 is the change per pixel dragged.
    if (ImGui::DragFloat3("position", v, 0.05f, 0.0f, 0.0f, "%.2f")) {
      Ref<SceneObject> ref(o);
      glm::vec3 to(v[0], v[1], v[2]);
      edits_.push_back([ref, to] {
        if (SceneObject* x = ref.get()) x->set_position(to);
      });
    }
    for (const auto& c : o.components()) draw_component(*c);
    for (SceneObject* child : o.children()) draw_object(*child);
    ImGui::TreePop();
  }
  ImGui::PopID();
}

void DebugOverlay::draw_component(Component& c) {
  ImGui::PushID(&c);
  ImGui::PushStyleColor(ImGuiCol_Text, kComponentColour);
  bool open = ImGui::TreeNodeEx("##component", ImGuiTreeNodeFlags_SpanAvailWidth, "%s%s", c.type_name().c_str(),
                                c.live() ? "" : "  (not live)");
  ImGui::PopStyleColor();
  if (open) {
    if (!c.type()) ImGui::TextDisabled("not in the type registry: no fields");
    std::vector<const FieldInfo*> fields = fields_of(c);
    // EndTable may be called only when BeginTable returned true, which it doesn't when the table
    // is clipped away.
    if (!fields.empty() &&
        ImGui::BeginTable("##fields", 2, ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_BordersInnerV)) {
      ImGui::TableSetupColumn("field", ImGuiTableColumnFlags_WidthStretch, 0.4f);
      ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch, 0.6f);
      for (const FieldInfo* f : fields) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(f->name.c_str());
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", f->type_name.c_str());
        ImGui::TableSetColumnIndex(1);
        draw_field(c, *f);
      }
      ImGui::EndTable();
    }
    std::vector<const OpInfo*> ops = plain_ops_of(c);
    for (std::size_t i = 0; i < ops.size(); ++i) {
      if (i > 0) ImGui::SameLine();
      if (ImGui::SmallButton(ops[i]->name.c_str())) {
        Ref<Component> ref(c);
        // The operation itself lives in the registry; ops is a local list that is gone when the
        // queued edit runs, so its element is copied out.
        const OpInfo* op = ops[i];
        edits_.push_back([ref, op] {
          if (Component* x = ref.get()) run_operation(*x, *op, {});
        });
      }
    }
    ImGui::TreePop();
  }
  ImGui::PopID();
}

// Queues one value for one field. A single error is kept for the whole overlay: a failure replaces
// it, and a success clears it only if it belonged to the same field.
void DebugOverlay::edit_field(Component& c, const FieldInfo& f, Json value) {
  Ref<Component> ref(c);
  const FieldInfo* field = &f;
  edits_.push_back([this, ref, field, value = std::move(value)] {
    Component* x = ref.get();
    if (!x) return;
    std::string error = apply_field(*x, *field, value);
    if (!error.empty()) {
      error_field_ = {Ref<Component>(x), field};
      error_ = std::move(error);
    } else if (error_field_.is(*x, *field)) {
      error_field_ = {};
      error_.clear();
    }
  });
}

// The value is read afresh in each draw, so changes made by the game show at once. The field's
// address is the id scope, which keeps the "##v" widgets of a component apart.
void DebugOverlay::draw_field(Component& c, const FieldInfo& f) {
  ImGui::PushID(&f);
  Json v = field_value(c, f);
  // A tiny negative width tells ImGui to stretch the widget to the right edge.
  ImGui::SetNextItemWidth(-FLT_MIN);
  switch (editor_for(f, v)) {
    case FieldEditor::Checkbox: {
      bool b = v.get<bool>();
      if (ImGui::Checkbox("##v", &b)) edit_field(c, f, b);
      break;
    }
    case FieldEditor::Integer: {
      std::int64_t i =
          v.is_number_unsigned() ? static_cast<std::int64_t>(v.get<std::uint64_t>()) : v.get<std::int64_t>();
      if (ImGui::DragScalar("##v", ImGuiDataType_S64, &i, 0.2f)) edit_field(c, f, i);
      break;
    }
    case FieldEditor::Number: {
      double d = v.get<double>();
      // A value of 5000 moves by 5 per pixel, while 2 moves by the minimum of 0.01.
      if (ImGui::DragScalar("##v", ImGuiDataType_Double, &d, drag_speed(d), nullptr, nullptr, "%.3f"))
        edit_field(c, f, d);
      break;
    }
    case FieldEditor::Numbers: {
      int n = static_cast<int>(v.size());
      // A single fractional element makes the whole list fractional: [1, 2.5] is edited as
      // doubles, [1, 2] as integers and written back as integers.
      bool whole = std::all_of(v.begin(), v.end(), [](const Json& x) { return !x.is_number_float(); });
      if (whole) {
        std::int64_t xs[4] = {};
        for (int i = 0; i < n; ++i) xs[i] = v[std::size_t(i)].get<std::int64_t>();
        if (ImGui::DragScalarN("##v", ImGuiDataType_S64, xs, n, 0.2f))
          edit_field(c, f, Json(std::vector<std::int64_t>(xs, xs + n)));
      } else {
        double xs[4] = {};
        // The elements share one drag speed, taken from the largest magnitude: [0.5, -3000, 1]
        // moves by 3 per pixel in each box.
        double biggest = 0.0;
        for (int i = 0; i < n; ++i) biggest = std::max(biggest, std::fabs(xs[i] = v[std::size_t(i)].get<double>()));
        if (ImGui::DragScalarN("##v", ImGuiDataType_Double, xs, n, drag_speed(biggest), nullptr, nullptr, "%.2f"))
          edit_field(c, f, Json(std::vector<double>(xs, xs + n)));
      }
      break;
    }
    case FieldEditor::Text: {
      std::string s = v.get<std::string>();
      // Text applies with each keystroke. The JSON box below waits for Enter, because half-typed
      // JSON would be rejected.
      if (ImGui::InputText("##v", &s)) edit_field(c, f, s);
      break;
    }
    case FieldEditor::Json: {
      std::string s = v.dump();
      if (ImGui::InputText("##v", &s, ImGuiInputTextFlags_EnterReturnsTrue)) {
        // With exceptions switched off, bad text gives a discarded value instead of a throw.
        Json parsed = Json::parse(s, nullptr, false);
        if (parsed.is_discarded()) {
          error_field_ = {Ref<Component>(c), &f};
          error_ = apply_field_text(c, f, s);  // the message that names the field
        } else {
          edit_field(c, f, std::move(parsed));
        }
      }
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s as JSON; Enter applies", f.type_name.c_str());
      break;
    }
  }
  // The message stays under its field until that field accepts a value or another field's error
  // takes its place.
  if (error_field_.is(c, f)) {
    ImGui::PushStyleColor(ImGuiCol_Text, kErrorColour);
    ImGui::TextWrapped("%s", error_.c_str());
    ImGui::PopStyleColor();
  }
  ImGui::PopID();
}

void DebugOverlay::draw_info_window(Engine& engine) {
  // The last step that had trigger entries, remembered as text: steps without any are the rule.
  if (auto* physics = engine.system<PhysicsSystem>(); physics && physics->reported_steps() != trigger_steps_seen_) {
    // Several frames may be drawn between two physics steps; the step number keeps one step from
    // being recorded twice. This happens before Begin, so a collapsed window goes on recording.
    trigger_steps_seen_ = physics->reported_steps();
    if (!physics->last_trigger_entries().empty()) {
      triggers_seen_.clear();
      // Stored as text, so the names remain readable after the colliders are destroyed.
      for (const auto& e : physics->last_trigger_entries()) triggers_seen_.push_back(trigger_line(e));
      triggers_seen_at_ = engine.time().time;
    }
  }
  ImVec2 display = ImGui::GetIO().DisplaySize;
  Layout layout = first_layout(display);
  ImGui::SetNextWindowPos(ImVec2(display.x - layout.side_width - kMargin, kTop), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(layout.side_width, layout.side_height), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(kBackground);
  bool open = ImGui::Begin("Engine###debug-engine");
  record_window();
  if (open) {
    draw_step_times(engine);
    draw_timelines(engine);
    draw_triggers(engine);
  }
  ImGui::End();
}

void DebugOverlay::draw_step_times(Engine& engine) {
  const StepTimes& t = engine.step_times();
  char title[64];
  // The mean changes from frame to frame; the fixed id after "###" keeps the header's open state.
  std::snprintf(title, sizeof title, "Step times: %.2f ms a frame###steps", t.total_average_ms());
  if (!ImGui::CollapsingHeader(title, ImGuiTreeNodeFlags_DefaultOpen)) return;
  if (!ImGui::BeginTable("##steps", 3, ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg)) return;
  ImGui::TableSetupColumn("step");
  ImGui::TableSetupColumn("mean ms");
  ImGui::TableSetupColumn("last ms");
  ImGui::TableHeadersRow();
  for (int s = 0; s < StepTimes::kCount; ++s) {
    auto step = StepTimes::Step(s);
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    // A nested step is shown as a share of another step, so the rows can't simply be added up. The
    // std::string copy supplies the terminated text ImGui expects and lives until the call
    // returns.
    if (StepTimes::nested(step)) ImGui::Text("  of which %s", std::string(StepTimes::name(step)).c_str());
    else ImGui::TextUnformatted(std::string(StepTimes::name(step)).c_str());
    ImGui::TableSetColumnIndex(1);
    ImGui::Text("%.3f", t.average_ms(step));
    ImGui::TableSetColumnIndex(2);
    ImGui::Text("%.3f", t.last_ms(step));
  }
  ImGui::EndTable();
  ImGui::TextDisabled("wall time, mean of the last %d frames", t.frames());
}

void DebugOverlay::draw_timelines(Engine& engine) {
  Scene* scene = engine.scene();
  if (!scene) return;
  // Due and wake times are compared with this clock: a call due at 12.5 when it reads 10 shows
  // 2.50 s.
  const double now = engine.time().time;
  std::string calls_title = "Delayed calls (" + std::to_string(scene->pending_calls()) + ")###calls";
  if (ImGui::CollapsingHeader(calls_title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
    // The list is fetched only while the header is open; the count in the title comes from a
    // separate call.
    std::vector<Scene::PendingCallInfo> calls = scene->pending_call_list();
    if (calls.empty()) ImGui::TextDisabled("none pending");
    // The clipper limits the loop to the rows in view, so a long list doesn't build text for the
    // rest. It relies on rows of equal height, hence one line per call.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(calls.size()));
    while (clipper.Step())
      for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
        const auto& c = calls[std::size_t(i)];
        Behaviour* b = c.target.get();
        // Reads Owner.operation, the bare operation name when there is no owner, or "?" without an
        // operation.
        std::string op = c.op ? (c.op->owner ? c.op->owner->name + "." : std::string()) + c.op->name : "?";
        ImGui::Text("in %6.2f s  %s  %s", c.due - now, op.c_str(), object_name(b ? &b->object() : nullptr).c_str());
      }
  }
  std::string seq_title = "Sequences (" + std::to_string(scene->running_sequences()) + ")###sequences";
  if (ImGui::CollapsingHeader(seq_title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
    std::vector<Scene::SequenceInfo> seqs = scene->running_sequence_list();
    if (seqs.empty()) ImGui::TextDisabled("none running");
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(seqs.size()));
    while (clipper.Step())
      for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
        const auto& s = seqs[std::size_t(i)];
        std::string owner = behaviour_name(s.owner);
        // A sequence waiting for the next frame has no wake time to count down to.
        if (s.wake_frame) ImGui::Text("next frame  %s", owner.c_str());
        else ImGui::Text("in %6.2f s  %s", s.wake_time - now, owner.c_str());
      }
  }
}

// Shows the last step's entries straight from the physics system, followed by the remembered text.
// draw_info_window updates that text before calling this.
void DebugOverlay::draw_triggers(Engine& engine) {
  auto* physics = engine.system<PhysicsSystem>();
  if (!physics) return;
  const auto& last = physics->last_trigger_entries();
  std::string title = "Trigger entries (" + std::to_string(last.size()) + " in the last step)###triggers";
  if (!ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) return;
  ImGui::TextDisabled("physics step %llu: trigger  <-  entering collider",
                      static_cast<unsigned long long>(physics->reported_steps()));
  for (const auto& e : last) ImGui::TextUnformatted(trigger_line(e).c_str());
  if (triggers_seen_at_ >= 0.0) {
    ImGui::TextDisabled("the last step with entries, %.2f s ago:", engine.time().time - triggers_seen_at_);
    for (const auto& line : triggers_seen_) ImGui::TextUnformatted(line.c_str());
  }
}

// ImGui calls this while the input box handles Up and Down. Position -1 stands for a new, empty
// line. With three entries, Up goes from -1 to 2, 1, 0 and stays at 0; Down goes from 0 to 1, 2
// and back to -1.
int DebugOverlay::browse_history(ImGuiInputTextCallbackData* data) {
  auto* self = static_cast<DebugOverlay*>(data->UserData);
  const auto& history = self->console_.history();
  if (data->EventFlag != ImGuiInputTextFlags_CallbackHistory || history.empty()) return 0;
  int count = static_cast<int>(history.size());
  int pos = self->history_pos_;
  if (data->EventKey == ImGuiKey_UpArrow) pos = pos < 0 ? count - 1 : std::max(0, pos - 1);
  else if (data->EventKey == ImGuiKey_DownArrow) pos = (pos < 0 || pos + 1 >= count) ? -1 : pos + 1;
  // Only a real move replaces the text, so pressing Up on the oldest entry leaves what was typed
  // over it. The edits go through the callback's own methods, which keep ImGui's cursor and length
  // in step.
  if (pos != self->history_pos_) {
    self->history_pos_ = pos;
    data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(0, pos < 0 ? "" : history[std::size_t(pos)].c_str());
  }
  return 0;
}

void DebugOverlay::draw_console_window() {
  ImVec2 display = ImGui::GetIO().DisplaySize;
  Layout layout = first_layout(display);
  ImGui::SetNextWindowPos(ImVec2(kMargin, layout.console_top), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(display.x - 2 * kMargin, layout.console_height), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(kBackground);
  bool open = ImGui::Begin("Console###debug-console");
  record_window();
  if (open) {
    // Room for the separator and the input line. Passed as a negative height, it lets the
    // scrollback take everything above them.
    float footer = ImGui::GetStyle().ItemSpacing.y + ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("##scrollback", ImVec2(0, -footer), false, ImGuiWindowFlags_HorizontalScrollbar);
    const auto& lines = console_.scrollback();
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(lines.size()));
    while (clipper.Step())
      for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
        const ConsoleLine& line = lines[std::size_t(i)];
        bool coloured = line.kind != ConsoleLine::Output;
        if (coloured)
          ImGui::PushStyleColor(ImGuiCol_Text, line.kind == ConsoleLine::Error ? kErrorColour : kInputColour);
        ImGui::TextUnformatted(line.text.c_str());
        if (coloured) ImGui::PopStyleColor();
      }
    // Scrolls down only when lines were added, so the user can otherwise read further up
    // undisturbed. It has to come after the last line and before EndChild, as it scrolls the child
    // to the current position.
    if (shown_version_ != console_.version()) {
      ImGui::SetScrollHereY(1.0f);
      shown_version_ = console_.version();
    }
    ImGui::EndChild();
    ImGui::Separator();
    // The focus goes to the next widget submitted, so no other widget may come between this and
    // the input box.
    if (refocus_input_) {
      ImGui::SetKeyboardFocusHere();
      refocus_input_ = false;
    }
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackHistory;
    // Without a hook the box accepts no typing, and the hint tells why.
    if (!console_.has_hook()) flags |= ImGuiInputTextFlags_ReadOnly;
    ImGui::SetNextItemWidth(-FLT_MIN);
    const char* hint = console_.has_hook()
                           ? "teleport PATH X Y Z | set TARGET Class.field V | damage TARGET N | print TARGET"
                           : "this run has no console";
    if (ImGui::InputTextWithHint("##console", hint, &input_, flags, &DebugOverlay::browse_history, this)) {
      // Queued rather than run, since a command may change the scene in the middle of a draw.
      // Blank input is dropped, but still clears the box and takes the focus back.
      if (!trimmed(input_).empty()) queued_.push_back(input_);
      input_.clear();
      history_pos_ = -1;
      // Enter leaves the box; focus comes back to it two frames on, and the keys typed
      // meanwhile are the console's too.
      refocus_input_ = true;
      keep_keyboard_ = 3;
    }
    // Refers to the last item submitted, so it must directly follow the input box. While the
    // window is collapsed, the rectangle stays empty as draw reset it.
    ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    console_input_ = {a.x, a.y, b.x, b.y};
  }
  ImGui::End();
}

}  // namespace mm
