/*
 * Checks how scripted input gets from the InputSystem's script into the controls that behaviours
 * read. Script events stay queued until a frame's input step, so a test queues them, runs frames,
 * and then reads the controls or the notes an echoing behaviour took in its own steps. The fixture
 * puts a second system ahead of the InputSystem that polls it early, which must not change what
 * the rest of the frame sees.
 */
#include "engine/input/input_system.hpp"

#include "test_support.hpp"

namespace mm::test {
namespace {

// Notes, per frame, what the per-frame and physics steps saw of the pointer and key W.
class InputEcho : public Behaviour {
 public:
  std::vector<std::string> seen;
  void update() override { note("update"); }
  void fixed_update() override { note("fixed"); }

 private:
  void note(const char* step) {
    const TouchControls& c = touch_controls(engine());
    // The frame number goes into each note, so the expected list proves which frame saw an edge
    // and not just that it was seen.
    std::string f = std::to_string(time().frame) + " " + step + ":";
    if (c.pointer_down()) seen.push_back(f + "down");
    if (c.pointer_up()) seen.push_back(f + "up");
    if (c.key_pressed("W")) seen.push_back(f + "W pressed");
    if (c.key_released("W")) seen.push_back(f + "W released");
  }
};

// Another system that reads input in its own input step, added before the InputSystem.
class EarlyReader : public EngineSystem {
 public:
  bool saw_down = false;
  void input(Engine& e) override {
    // Looked up on each step, because the InputSystem is added after this system.
    e.system<InputSystem>()->poll(e);
    // An edge lasts one frame, so the flag holds on to it until the test looks.
    saw_down = saw_down || e.system<InputSystem>()->controls().pointer_down();
  }
};

class InputStep : public EngineTest {
 protected:
  InputStep() {
    // Types are registered before the load, because the scene text names InputEcho by string.
    register_input_types();
    register_type<InputEcho, Behaviour>("InputEcho");
    reader = &engine.add_system(std::make_unique<EarlyReader>());
    input = &engine.add_system(std::make_unique<InputSystem>());
    load(R"({"objects": [{"name": "Echo", "components": [{"type": "InputEcho"}]}]})");
    echo = &get<InputEcho>("Echo");
  }
  EarlyReader* reader;
  InputSystem* input;
  InputEcho* echo;
};

TEST_F(InputStep, APressMadeBetweenFramesIsSeenByEveryStepOfExactlyOneFrame) {
  frames(1, 0.02);
  // Frames count from 0 and frame 0 has run. The press therefore lands in frame 1, frame 2 only
  // holds and notes nothing, and the release lands in frame 3.
  input->script().pointer_down({5, 5});
  input->script().key("w", true);
  frames(2, 0.02);  // one physics step per frame
  input->script().pointer_up({5, 5});
  input->script().key("W", false);
  frames(2, 0.02);
  EXPECT_EQ(echo->seen,
            (std::vector<std::string>{"1 fixed:down", "1 fixed:W pressed", "1 update:down", "1 update:W pressed",
                                      "3 fixed:up", "3 fixed:W released", "3 update:up", "3 update:W released"}));
  EXPECT_TRUE(reader->saw_down);  // polled early, once: the edges were not cleared twice
}

TEST_F(InputStep, ScriptEventsWaitForTheNextInputStepAndApplyInOrder) {
  input->script().key("Space", true);
  input->script().key("Space", false);
  // The three events are kept apart, not merged: press, release, press ends with the key held.
  input->script().key("Space", true);
  EXPECT_FALSE(input->controls().key_held("Space"));
  EXPECT_EQ(input->script().pending(), 3u);
  frames(1);
  EXPECT_TRUE(input->controls().key_held("Space"));
  EXPECT_EQ(input->script().pending(), 0u);
}

TEST_F(InputStep, TheScriptRejectsAnUnknownAxisAndMovesAHoveringPointer) {
  EXPECT_FALSE(input->script().axis("Throttle", 1.0f));
  // An axis value outside the range is accepted here; 4 is read back as 1 below.
  EXPECT_TRUE(input->script().axis("Vertical", 4.0f));
  input->script().pointer_move({100, 50});
  frames(1);
  EXPECT_FLOAT_EQ(touch_controls(engine).axis("Vertical"), 1.0f);
  EXPECT_EQ(touch_controls(engine).pointer_position(), glm::vec2(100, 50));
  EXPECT_FALSE(touch_controls(engine).pointer_held());
}

TEST_F(InputStep, TheScriptsFocusLossIsSeenByOneFrameAndKeepsItsKeysHeld) {
  input->script().key("W", true);
  input->script().focus_lost();
  EXPECT_EQ(input->script().pending(), 2u);
  EXPECT_FALSE(input->controls().focus_lost());
  frames(1);
  EXPECT_TRUE(input->controls().focus_lost());
  // Losing focus does not let go of the key queued just before it.
  EXPECT_TRUE(input->controls().key_held("W"));
  frames(1);
  EXPECT_FALSE(input->controls().focus_lost());
}

TEST(TouchControlsOfAnEngine, ReadIdleWhenNoInputSystemIsInstalled) {
  // With no system added, touch_controls still has to return an object that reads as at rest, so
  // behaviours need not check for an InputSystem.
  Engine engine(EngineConfig{0, false});
  const TouchControls& c = touch_controls(engine);
  EXPECT_FALSE(c.key_held("W"));
  EXPECT_FALSE(c.pointer_held());
  EXPECT_FLOAT_EQ(c.axis("Horizontal"), 0.0f);
}

}  // namespace
}  // namespace mm::test
