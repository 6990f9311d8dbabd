// The debug overlay: editing registry fields from text, the console's scroll-back, and the
// overlay drawn in the window over the game UI, keeping its clicks and typing from the game.
#include <gtest/gtest.h>

#include <cstring>

#include <SDL.h>

#include "engine/core/scene_object.hpp"
#include "engine/platform/debug_overlay.hpp"
#include "platform_fixture.hpp"

namespace mm::test {
namespace {

using Json = nlohmann::json;

// --- field editing (no window) ---

class FieldEditing : public EngineTest {
 protected:
  // The starting values differ from those the cases write, and Target gives reference fields
  // another object to find by path.
  FieldEditing() {
    load(R"({"objects": [{"name": "Holder", "components": [{"type": "Probe", "label": "start", "count": 4,
                            "speed": 0.5}]},
                         {"name": "Target"}]})");
    probe = &get("Holder");
  }
  // Searches the probe's own type first and then its bases, so a field declared on a base is found
  // too. The result refers to the registry's own entry, not a copy; an unknown name throws, as
  // there is nothing to refer to.
  const FieldInfo& field(std::string_view name) {
    for (const TypeInfo* t = probe->type(); t; t = t->base)
      for (const auto& f : t->fields)
        if (f.name == name) return f;
    throw std::logic_error("no field " + std::string(name));
  }
  Probe* probe;
};

TEST_F(FieldEditing, JsonTextIsWrittenToTheFieldAndReadsBack) {
  struct Case {
    const char* field;
    const char* text;
    Json read_back;
  };
  // The cases run in order on one probe, so the last write to a field is what stays. The checks
  // after the loop rely on that: count ends as 2, not 7.
  const Case cases[] = {
      {"count", "7", 7},
      {"count", "2.0", 2},  // a whole number written as a float is still an integer
      {"speed", "1.25", 1.25},
      {"label", "\"hi there\"", "hi there"},
      {"other", "\"Target\"", "Target"},
      {"other", "null", nullptr},
      {"items", "[\"Target\", \"Holder\"]", Json::array({"Target", "Holder"})},
      {"enabled", "false", false},
      {"enabled", "true", true},
  };
  for (const Case& c : cases) {
    // An empty string means the value was written; anything else is the error message.
    EXPECT_EQ(apply_field_text(*probe, field(c.field), c.text), "") << c.field << " = " << c.text;
    EXPECT_EQ(field_value(*probe, field(c.field)), c.read_back) << c.field << " = " << c.text;
  }
  // These look at the C++ members themselves, so a value that was only echoed back by field_value
  // would not pass. The second item is the probe's own object, Holder.
  EXPECT_EQ(probe->count, 2);
  EXPECT_EQ(probe->items.size(), 2u);
  EXPECT_EQ(probe->items[1].get(), &probe->object());
}

TEST_F(FieldEditing, ABadValueIsRefusedWithTheFieldNamedAndLeavesTheFieldAsItWas) {
  struct Case {
    const char* field;
    const char* text;
    const char* error;  // part of the message
  };
  // The refusals come at different stages. The bare word seven and the unclosed array are not JSON
  // at all, the quoted "many" is JSON of the wrong type, and "Nowhere" is a proper text that leads
  // to no object.
  const Case cases[] = {
      {"count", "2.5", "Probe.count: expected"},
      {"count", "\"many\"", "Probe.count: expected"},
      {"count", "seven", "Probe.count: expected JSON text"},
      {"label", "3", "Probe.label: expected a text"},
      {"other", "\"Nowhere\"", "Probe.other: no object at path 'Nowhere'"},
      {"speed", "[1, 2", "Probe.speed: expected JSON text"},
  };
  for (const Case& c : cases) {
    // The value is taken afresh before each case, so a half-done write is caught in the case that
    // made it.
    Json before = field_value(*probe, field(c.field));
    std::string error = apply_field_text(*probe, field(c.field), c.text);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.field << " = " << c.text << " -> " << error;
    EXPECT_EQ(field_value(*probe, field(c.field)), before) << c.field << " = " << c.text;
  }
}

TEST_F(FieldEditing, ASetterFieldRunsItsHookWhenWritten) {
  // This takes a JSON value directly, where apply_field_text starts from text.
  EXPECT_EQ(apply_field(*probe, field("enabled"), false), "");
  EXPECT_FALSE(probe->enabled());
  EXPECT_FALSE(probe->live()) << "set_enabled ran: the behaviour went out of the live set";
}

TEST_F(FieldEditing, EachValueKindGetsItsEditor) {
  // These two are made by hand from a name and a type text. The table below keeps pointers to
  // them, so they must outlive it.
  FieldInfo vec{"size", "3 numbers", {}, {}, {}};
  FieldInfo reference{"target", "object reference", {}, {}, {}};
  struct Case {
    const FieldInfo* field;
    Json value;
    FieldEditor editor;
  };
  // The value alone does not settle the editor: label and target both hold a string here, and the
  // field's type text tells them apart. For arrays the content decides: two or three numbers get
  // the number editor, while five, or a mix with text, fall back to JSON.
  const Case cases[] = {
      {&field("enabled"), true, FieldEditor::Checkbox},
      {&field("count"), 3, FieldEditor::Integer},
      {&field("speed"), 0.5, FieldEditor::Number},
      {&field("label"), "x", FieldEditor::Text},
      {&vec, Json::array({1.0, 2.0, 3.0}), FieldEditor::Numbers},
      {&vec, Json::array({1, 2}), FieldEditor::Numbers},
      {&vec, Json::array({1, 2, 3, 4, 5}), FieldEditor::Json},
      {&vec, Json::array({1, "a"}), FieldEditor::Json},
      {&reference, "Rig/Robot", FieldEditor::Json},  // a path is not free text
      {&reference, nullptr, FieldEditor::Json},
      {&field("items"), Json::array({"A", "B"}), FieldEditor::Json},
  };
  for (const Case& c : cases)
    EXPECT_EQ(editor_for(*c.field, c.value), c.editor) << c.field->name << " = " << c.value.dump();
}

// --- the console (no window) ---

TEST(DebugConsoleLines, ALineAndItsReplyJoinTheScrollBackLineByLine) {
  DebugConsole console;
  std::vector<std::string> seen;
  console.set_hook([&](const std::string& line) {
    seen.push_back(line);
    // The failing reply has two lines to show that each line is judged by itself: only the one
    // starting with "error:" is marked as an error, not the output before it.
    return line == "bad" ? std::string("partial output\nerror: unknown command 'bad'") : std::string("one\ntwo");
  });
  // The blanks around the line are gone before the hook sees it, and submit returns the whole
  // reply unsplit.
  EXPECT_EQ(console.submit("  print X  "), "one\ntwo");
  console.submit("   ");  // blank: nothing runs, nothing is added
  console.submit("bad");
  EXPECT_EQ(seen, (std::vector<std::string>{"print X", "bad"}));
  struct Want {
    ConsoleLine::Kind kind;
    const char* text;
  };
  const Want want[] = {{ConsoleLine::Input, "> print X"},
                       {ConsoleLine::Output, "one"},
                       {ConsoleLine::Output, "two"},
                       {ConsoleLine::Input, "> bad"},
                       {ConsoleLine::Output, "partial output"},
                       {ConsoleLine::Error, "error: unknown command 'bad'"}};
  // This stops the test on a wrong size, because the loop below indexes both lists with the same
  // number.
  ASSERT_EQ(console.scrollback().size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(console.scrollback()[i].kind, want[i].kind) << i;
    EXPECT_EQ(console.scrollback()[i].text, want[i].text) << i;
  }
}

TEST(DebugConsoleLines, WithoutAHookOrWhenTheHookThrowsTheLineGetsAnError) {
  DebugConsole console;
  // Even without a hook the line is echoed first, so the scroll-back holds the input and then the
  // error.
  console.submit("print X");
  ASSERT_EQ(console.scrollback().size(), 2u);
  EXPECT_EQ(console.scrollback()[1].kind, ConsoleLine::Error);
  // The exception must not leave submit; its message becomes the reply, with "error: " in front.
  console.set_hook([](const std::string&) -> std::string { throw std::runtime_error("the engine is gone"); });
  EXPECT_EQ(console.submit("print X"), "error: the engine is gone");
  EXPECT_EQ(console.scrollback().back().kind, ConsoleLine::Error);
}

TEST(DebugConsoleLines, TheScrollBackAndTheHistoryKeepOnlyTheirNewestLines) {
  DebugConsole console;
  console.set_hook([](const std::string&) { return std::string("ok"); });
  // Each submit adds two lines, the input and "ok", so twice the limit is written and the older
  // half falls out. With a limit of 10 there would be 20 lines, and the oldest one kept would be
  // the input of submit 5. This needs an even limit; with an odd one an "ok" would come first.
  for (std::size_t i = 0; i < DebugConsole::kScrollback; ++i) console.submit("line " + std::to_string(i));
  EXPECT_EQ(console.scrollback().size(), DebugConsole::kScrollback);
  EXPECT_EQ(console.scrollback().back().text, "ok");
  EXPECT_EQ(console.scrollback().front().text, "> line " + std::to_string(DebugConsole::kScrollback / 2));
  EXPECT_EQ(console.history().size(), DebugConsole::kHistory);
  EXPECT_EQ(console.history().back(), "line " + std::to_string(DebugConsole::kScrollback - 1));
  console.submit("again");
  console.submit("again");
  EXPECT_EQ(console.history().back(), "again");
  EXPECT_NE(console.history()[console.history().size() - 2], "again") << "a repeated line is kept once";
}

// --- in the window ---

// A full-screen green button that bumps the probe when clicked.
constexpr const char* kBackdrop = R"({"objects": [
  {"name": "Camera", "components": [{"type": "Camera", "clear_colour": [0, 0, 0, 1]}]},
  {"name": "Probe", "components": [{"type": "Probe"}]},
  {"name": "Backdrop", "components": [
    {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
    {"type": "Image", "color": [0, 1, 0, 1]},
    {"type": "Button", "onClick": [{"target": "Probe", "call": "Probe.Bump"}]}]}]})";

bool green(glm::ivec4 c) { return near_colour(c, {0, 255, 0}, 30); }

class DebugOverlayInWindow : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // A skip inside the base SetUp only returns from that function, so it has to be checked here
    // before the window is used.
    if (IsSkipped()) return;
    load(kBackdrop);
    // Events left in the queue, such as those from opening the window, would otherwise reach the
    // first step of a test.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    // After a skipped SetUp there may be no platform. The console hook is removed because it
    // captures locals of the test body, which are gone by now.
    if (platform_) {
      overlay().set_visible(false);
      overlay().set_console_hook({});
    }
  }
  DebugOverlay& overlay() { return platform().debug_overlay(); }

  // SDL copies the event into its queue, so the address of a parameter is enough.
  void push(SDL_Event e) { SDL_PushEvent(&e); }
  void key(SDL_Keycode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = code;
    // Key code and scancode are both filled in, as they are in an event from a real keyboard.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    push(e);
  }
  void text(const char* s) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event is zeroed first and one byte is held back, so the text stays terminated; longer
    // text is cut off.
    std::strncpy(e.text.text, s, sizeof e.text.text - 1);
    push(e);
  }
  void button(bool down, float x, float y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = int(x);
    e.button.y = int(y);
    push(e);
  }
  // Pumps the window's events and runs the frame that sees them.
  const TouchControls& step() {
    // Pumping has to come before the frame, otherwise the frame would run without the events just
    // pushed.
    EXPECT_TRUE(platform().pump_events());
    frames(1);
    return touch_controls(engine);
  }
  // Press and release go into separate frames, so one frame sees the pointer held before it is let
  // go.
  void click(float x, float y) {
    button(true, x, y);
    step();
    button(false, x, y);
    step();
  }
  // A point of the window outside every overlay window.
  glm::vec2 uncovered() const {
    // Tries points 10 pixels apart, row by row from the top, and returns the first free one.
    // ADD_FAILURE is used because the fatal assertions cannot return from a function that has a
    // result.
    for (int y = 5; y < kHeight; y += 10)
      for (int x = 5; x < kWidth; x += 10)
        if (!platform_->debug_overlay().covers(float(x), float(y))) return {x, y};
    ADD_FAILURE() << "the overlay covers the whole window";
    return {0, 0};
  }
};

TEST_F(DebugOverlayInWindow, F1TogglesIt) {
  EXPECT_FALSE(overlay().visible());
  // Down and up arrive in the same pump, and the tap must still toggle once, not twice.
  key(SDLK_F1, true);
  key(SDLK_F1, false);
  step();
  EXPECT_TRUE(overlay().visible());
  EXPECT_EQ(overlay().windows().size(), 3u) << "the scene tree, the engine window and the console";
  key(SDLK_F1, true);
  key(SDLK_F1, false);
  step();
  EXPECT_FALSE(overlay().visible());
}

TEST_F(DebugOverlayInWindow, ItsWindowsDrawOverTheGameUiAndLeaveTheRestOfItShowing) {
  // Taken while the overlay is hidden, as the reference each sampled pixel is compared with.
  Picture before = shot();
  ASSERT_TRUE(green(before.at(0.5f, 0.5f))) << "the backdrop fills the window";
  overlay().set_visible(true);
  Picture after = shot(3);
  ASSERT_EQ(overlay().windows().size(), 3u);
  // Samples every fourth pixel each way and sorts it by whether a window covers it: covered pixels
  // should lose the green, open ones should keep it.
  int covered = 0, covered_changed = 0, open = 0, open_green = 0;
  for (int y = 0; y < after.height; y += 4)
    for (int x = 0; x < after.width; x += 4) {
      bool on_overlay = overlay().covers(float(x), float(y));
      bool was_green = green(before.at(x, y)), is_green = green(after.at(x, y));
      if (!was_green) continue;  // the button's rounded corners
      if (on_overlay) {
        ++covered;
        covered_changed += is_green ? 0 : 1;
      } else {
        ++open;
        open_green += is_green ? 1 : 0;
      }
    }
  // Both counts are divisors below, so they must not be zero.
  ASSERT_GT(covered, 0);
  ASSERT_GT(open, 0) << "the windows leave part of the game in view";
  EXPECT_GT(double(covered_changed) / covered, 0.95) << "the windows' backgrounds hide the game UI under them";
  EXPECT_GT(double(open_green) / open, 0.99) << "beside the windows the game UI shows as before";
  overlay().set_visible(false);
  Picture hidden = shot();
  EXPECT_TRUE(green(hidden.at(0.05f, 0.5f))) << "hidden again, the tree's place shows the game";
}

TEST_F(DebugOverlayInWindow, APressOnItsWindowsStaysOffTheGameButtonUnderThem) {
  overlay().set_visible(true);
  step();
  step();
  ASSERT_FALSE(overlay().windows().empty());
  const DebugOverlay::Box& tree = overlay().windows()[0];
  // The centre is worked out before the next step, so the reference into the window list is not
  // used after a frame has run.
  float x = (tree.x0 + tree.x1) / 2, y = (tree.y0 + tree.y1) / 2;
  button(true, x, y);
  EXPECT_FALSE(step().pointer_held()) << "the game saw no press";
  button(false, x, y);
  // The release is sent as well, since the game could count a click only once the press has ended.
  step();
  EXPECT_EQ(get("Probe").count, 0);

  glm::vec2 open = uncovered();
  click(open.x, open.y);
  EXPECT_EQ(get("Probe").count, 1) << "beside the windows the button works";

  // A press belongs to where it started: begun on the game, released over a window.
  button(true, open.x, open.y);
  EXPECT_TRUE(step().pointer_held());
  // The release point lies over the tree window but still within the full-screen button, so the
  // click counts. Had the overlay taken this release, the game would be left with the pointer
  // held.
  button(false, x, y);
  step();
  EXPECT_EQ(get("Probe").count, 2);
}

TEST_F(DebugOverlayInWindow, TypingInTheConsoleRunsTheLineAndKeepsTheKeysFromTheGame) {
  std::vector<std::string> lines;
  overlay().set_console_hook([&](const std::string& line) {
    lines.push_back(line);
    return std::string("pong");
  });
  overlay().set_visible(true);
  step();
  step();
  DebugOverlay::Box input = overlay().console_input();
  ASSERT_GT(input.x1, input.x0) << "the console's input box was drawn";
  ASSERT_LE(input.y1, float(kHeight)) << "inside the window";
  click((input.x0 + input.x1) / 2, (input.y0 + input.y1) / 2);
  EXPECT_TRUE(overlay().has_keyboard());
  EXPECT_EQ(get("Probe").count, 0) << "the click into the console did not reach the button";

  // Typing a letter gives both a key event and a text event. The first is what could move the
  // player, the second is what fills the input box, so the test sends both.
  key(SDLK_w, true);
  text("print Probe");
  EXPECT_FLOAT_EQ(step().axis("Vertical"), 0.0f) << "W typed into the console does not walk";
  key(SDLK_w, false);
  key(SDLK_RETURN, true);  // a tap shorter than a frame
  key(SDLK_RETURN, false);
  step();
  step();  // the line runs outside the frame, at the next pump
  EXPECT_EQ(lines, std::vector<std::string>{"print Probe"});
  // At least the echoed line and its reply are there.
  ASSERT_GE(overlay().console().scrollback().size(), 2u);
  EXPECT_EQ(overlay().console().scrollback().back().text, "pong");
  step();
  EXPECT_TRUE(overlay().has_keyboard()) << "the console keeps the keyboard for the next line";

  glm::vec2 open = uncovered();
  click(open.x, open.y);  // back to the game
  EXPECT_FALSE(overlay().has_keyboard());
  // The same key now moves the axis, which shows that the zero read earlier came from the console
  // holding the keyboard and not from an unbound key.
  key(SDLK_w, true);
  EXPECT_FLOAT_EQ(step().axis("Vertical"), 1.0f);
  // Lets the key go so that it does not stay held after the test.
  key(SDLK_w, false);
  step();
}

TEST_F(DebugOverlayInWindow, WhileHiddenTheGameGetsEverything) {
  overlay().set_visible(true);
  step();
  step();
  // Copied, not referenced, because hiding the overlay empties the list of windows. The overlay is
  // shown first only to learn where the tree stands.
  const DebugOverlay::Box tree = overlay().windows()[0];
  overlay().set_visible(false);
  click((tree.x0 + tree.x1) / 2, (tree.y0 + tree.y1) / 2);
  EXPECT_EQ(get("Probe").count, 1);
  EXPECT_TRUE(overlay().windows().empty());
}

}  // namespace
}  // namespace mm::test
