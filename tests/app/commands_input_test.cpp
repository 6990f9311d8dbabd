/*
 * Drives keys, axes, the pointer, clicks, taps and focus loss from scenario text and checks what
 * the game sees of them. Pointer, key, axis and tap lines take effect when the next frame runs,
 * whereas click presses a button at once. A probe behaviour copies the control state into fields
 * and counts button hits, so scenarios can check both. Bad lines are tested from a table on the
 * same scene.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/commands_input.hpp"
#include "app/scenario.hpp"
#include "engine/input/input_system.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/ui_system.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

// Copies what the touch controls show into fields the runner can expect.
class Pad : public Behaviour {
 public:
  bool w = false;
  bool held = false;
  float horizontal = 0.0f;
  int clicks = 0;
  // The copies change only when a frame runs, so a scenario that checks them before "frames" still
  // sees the earlier state.
  void update() override {
    const TouchControls& c = touch_controls(engine());
    w = c.key_held("W");
    held = c.pointer_held();
    horizontal = c.axis("Horizontal");
  }
  // Shared target of the scene's buttons, so clicks adds up hits whichever button was pressed.
  void Hit() { ++clicks; }
  static void describe(TypeBuilder<Pad>& t) {
    t.field("w", &Pad::w).field("held", &Pad::held).field("horizontal", &Pad::horizontal).field("clicks", &Pad::clicks);
    t.op("Hit", &Pad::Hit);
  }
};

class InputCommands : public EngineTest {
 protected:
  // Registers the types before load, which creates them by name from the scene text.
  InputCommands() : store(Store::in_memory()), runner(engine, *store, out) {
    register_ui_types();
    register_type<Pad, Behaviour>("InputPad");
    engine.add_system(std::make_unique<InputSystem>());
    engine.add_system(std::make_unique<UISystem>());
    add_input_commands(runner);
    // Rectangles are measured from the bottom-left corner. Go covers x 100 to 300, y 100 to 200.
    // Under covers x 600 to 800, y 100 to 200, and lies wholly inside Shade, at x 550 to 850, y 50
    // to 250, which comes later and has an Image but no Button. Locked and Hidden have handlers
    // that must not run.
    load(R"({"objects": [
      {"name": "Pad", "components": [{"type": "InputPad"}]},
      {"name": "Go", "components": [
        {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 100], "size": [200, 100]},
        {"type": "Image"}, {"type": "Button", "onClick": [{"target": "Pad", "call": "InputPad.Hit"}]}]},
      {"name": "Locked", "components": [{"type": "Button", "interactable": false,
        "onClick": [{"target": "Pad", "call": "InputPad.Hit"}]}]},
      {"name": "Hidden", "active": false, "components": [{"type": "Button",
        "onClick": [{"target": "Pad", "call": "InputPad.Hit"}]}]},
      {"name": "Plain"},
      {"name": "Under", "components": [
        {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [600, 100], "size": [200, 100]},
        {"type": "Image"}, {"type": "Button", "onClick": [{"target": "Pad", "call": "InputPad.Hit"}]}]},
      {"name": "Shade", "components": [
        {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [550, 50], "size": [300, 200]},
        {"type": "Image"}]},
      {"name": "Frame", "components": [
        {"type": "UIRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [400, 200]}],
       "children": [{"name": "Nested", "components": [
        {"type": "UIRect", "anchoredPosition": [50, 0], "size": [100, 50]},
        {"type": "Image"}, {"type": "Button", "onClick": [{"target": "Pad", "call": "InputPad.Hit"}]}]}]}]})");
  }
  // Writes the lines to a scratch file named after the process, runs it and removes it. The stream
  // is a temporary, closed before run_file opens the file. Repeated calls share the runner and the
  // scene, so counts carry over.
  int run(const std::string& text) {
    auto path = std::filesystem::temp_directory_path() / ("input-" + std::to_string(::getpid()) + ".scn");
    std::ofstream(path) << text;
    int status = runner.run_file(path);
    std::filesystem::remove(path);
    return status;
  }
  std::unique_ptr<Store> store;
  std::ostringstream out;
  ScenarioRunner runner;
};

TEST_F(InputCommands, KeysAxesAndThePointerReachTheGameAtTheNextFrame) {
  // The first check precedes any frame and so must still read false. The axis value -2 is limited
  // to -1, and "w" and "W" name the same key.
  int status = run(R"(key down w
axis Horizontal -2
pointer down 10 10
expect field Pad InputPad.w false
frames 1
expect field Pad InputPad.w true
expect field Pad InputPad.horizontal -1
expect field Pad InputPad.held true
key up W
axis Horizontal 0.25
pointer up 10 10
frames 1
expect field Pad InputPad.w false
expect field Pad InputPad.horizontal 0.25
expect field Pad InputPad.held false
)");
  EXPECT_EQ(status, 0) << out.str();
}

TEST_F(InputCommands, ClicksRunOnlyActiveInteractableButtonsAndPointerTapsClickToo) {
  // Of the three clicks only Go's counts, with no frame needed. The point (150, 150) lies inside
  // Go, and pressing and releasing before a single frame still makes one click.
  int status = run(R"(click Go
click Locked
click Hidden
expect field Pad InputPad.clicks 1
pointer down 150 150
pointer up 150 150
frames 1
expect field Pad InputPad.clicks 2
)");
  EXPECT_EQ(status, 0) << out.str();
}

TEST_F(InputCommands, ATapLandsAtTheCentreOfTheRectOnScreenWhereWhatIsOnTopTakesIt) {
  // The count stays 0 until a frame delivers the tap, unlike with click.
  EXPECT_EQ(run(R"(tap Go
expect field Pad InputPad.clicks 0
frames 1
expect field Pad InputPad.clicks 1
tap Frame/Nested
frames 1
expect field Pad InputPad.clicks 2
)"),
            0)
      << out.str();
  // 50 units right of the centre of its frame, which fills the top-right 400 x 200.
  EXPECT_EQ(touch_controls(engine).pointer_position(), glm::vec2(1130, 620));
  // Both taps land at (700, 150), the common centre of Under and Shade. Shade is on top and takes
  // them without a handler, so the count stays at the 2 left by the first run.
  EXPECT_EQ(run(R"(tap Under
frames 1
tap Shade
frames 1
expect field Pad InputPad.clicks 2
)"),
            0)
      << out.str();
}

TEST_F(InputCommands, FocusLostReachesTheGameAtTheNextFrame) {
  EXPECT_EQ(run("focus lost\n"), 0) << out.str();
  // The scenario ran no frame, so the loss is still waiting; the frame below delivers it.
  EXPECT_FALSE(touch_controls(engine).focus_lost());
  engine.frame(1.0 / 60.0);
  EXPECT_TRUE(touch_controls(engine).focus_lost());
}

// The message is the beginning of the expected error text; a usage note may follow it.
struct BadLine {
  const char* line;
  const char* message;
};

// Each row gets a fresh fixture, so one bad line cannot affect the next.
class InputCommandErrors : public InputCommands, public ::testing::WithParamInterface<BadLine> {};

TEST_P(InputCommandErrors, StopTheScenarioWithAClearReason) {
  EXPECT_EQ(run(GetParam().line), 1);
  EXPECT_NE(out.str().find(":1: error: " + std::string(GetParam().message)), std::string::npos) << out.str();
}

// 1e39 is a valid double but exceeds the largest float, about 3.4e38, so it gets its own message
// instead of "not a number". Plain exists but has neither a Button nor a UIRect, so click and tap
// refuse it for different reasons.
INSTANTIATE_TEST_SUITE_P(
    Table, InputCommandErrors,
    ::testing::Values(
        BadLine{"click Plain", "object 'Plain' has no Button"},
        BadLine{"click Nowhere", "target Nowhere refers to nothing"},
        BadLine{"axis Throttle 1", "unknown axis 'Throttle' (axes: Horizontal, Vertical, \"Look X\", \"Look Y\")"},
        BadLine{"axis Vertical full", "'full' is not a number"}, BadLine{"axis Vertical nan", "'nan' is not a number"},
        BadLine{"axis Horizontal -inf", "'-inf' is not a number"},
        BadLine{"pointer down nan 2", "'nan' is not a number"},
        BadLine{"pointer move 1 1e39", "'1e39' is too large a number (at most about 3.4e38)"},
        BadLine{"key press W", "'press' is not down or up (usage: key down|up NAME)"},
        BadLine{"pointer tap 1 2", "'tap' is not down, up or move (usage: pointer down|up X Y, or pointer move X Y)"},
        BadLine{"pointer down 1", "usage: pointer down|up X Y, or pointer move X Y"},
        BadLine{"tap Plain", "object 'Plain' has no UIRect, so it has no place on the screen to tap"},
        BadLine{"tap", "usage: tap TARGET"}, BadLine{"focus gained", "'gained' is not lost (usage: focus lost)"}));

}  // namespace
}  // namespace mm::test
