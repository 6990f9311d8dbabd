/*
 * Drives TouchControls on its own, without an engine: tests feed it keys, touches and axis values
 * and call begin_frame by hand to move to the next frame. Press and release edges, a focus loss
 * and the free drag last until begin_frame, while held keys, axis values and the last pointer
 * position carry over it. Keys and axes are kept per origin and combined when read, so several
 * tests let two origins act on the same name.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/touch_controls.hpp"

namespace mm {
namespace {

TEST(TouchControls, KeyEdgesLastUntilTheNextFrameBeginsAndNamesIgnoreCase) {
  TouchControls c;
  c.set_key(InputOrigin::Keyboard, "w", true);
  EXPECT_TRUE(c.key_held("W"));
  EXPECT_TRUE(c.key_pressed("W"));
  c.begin_frame();
  EXPECT_TRUE(c.key_held("w"));
  EXPECT_FALSE(c.key_pressed("w"));
  c.set_key(InputOrigin::Keyboard, "W", false);
  EXPECT_FALSE(c.key_held("W"));
  EXPECT_TRUE(c.key_released("W"));
  c.begin_frame();
  EXPECT_FALSE(c.key_released("W"));
}

TEST(TouchControls, AKeyStaysHeldWhileAnyOriginHoldsIt) {
  TouchControls c;
  c.set_key(InputOrigin::Keyboard, "Fire", true);
  // Two origins now hold one key. The release edge must wait until the last of them lets go, so
  // the on-screen release below shows neither an edge nor a change in the held state.
  c.set_key(InputOrigin::OnScreen, "Fire", true);
  c.begin_frame();
  c.set_key(InputOrigin::OnScreen, "Fire", false);
  EXPECT_TRUE(c.key_held("Fire"));
  EXPECT_FALSE(c.key_released("Fire"));
  // An origin letting go of a key it never held changes nothing.
  c.set_key(InputOrigin::Gamepad, "Fire", false);
  EXPECT_TRUE(c.key_held("Fire"));
  // Dropping an origin's keys gives the same release edge as letting go of the key, since the
  // keyboard was the last to hold it.
  c.release_all(InputOrigin::Keyboard);
  EXPECT_FALSE(c.key_held("Fire"));
  EXPECT_TRUE(c.key_released("Fire"));
}

TEST(TouchControls, APressCanBeTakenOnceAndTheKeyStaysHeld) {
  TouchControls c;
  c.set_key(InputOrigin::Keyboard, "Pause", true);
  c.set_key(InputOrigin::Keyboard, "Back", true);
  // Taking a press matches names without regard to case, as reading a key does. It uses up only
  // the edge: the key stays held.
  EXPECT_TRUE(c.take_press("pause"));
  EXPECT_FALSE(c.take_press("Pause")) << "taken already";
  EXPECT_FALSE(c.key_pressed("Pause"));
  EXPECT_TRUE(c.key_held("Pause"));
  EXPECT_TRUE(c.key_pressed("Back")) << "another key's press is left alone";
  EXPECT_FALSE(c.take_press("Fire")) << "never pressed";
  c.take_all_presses();
  EXPECT_FALSE(c.key_pressed("Back"));
  EXPECT_TRUE(c.key_held("Back"));
  c.set_key(InputOrigin::Keyboard, "Back", false);
  EXPECT_TRUE(c.key_released("Back")) << "taking presses leaves releases";
  c.begin_frame();
  c.set_key(InputOrigin::Keyboard, "Back", true);
  EXPECT_TRUE(c.key_pressed("Back")) << "the next press is new";
}

TEST(TouchControls, AFocusLossIsReportedUntilTheNextFrameBegins) {
  TouchControls c;
  EXPECT_FALSE(c.focus_lost());
  c.lose_focus();
  EXPECT_TRUE(c.focus_lost());
  c.begin_frame();
  EXPECT_FALSE(c.focus_lost());
}

TEST(TouchControls, PressAndReleaseBetweenTwoFramesShowBothEdgesInOneFrame) {
  TouchControls c;
  c.begin_frame();
  c.touch_down(0, {10, 20});
  // The whole touch falls between two frames. Both edges have to survive until begin_frame, or a
  // quick tap would be missed by code that looks once per frame.
  c.touch_up(0, {30, 40});
  EXPECT_TRUE(c.pointer_down());
  EXPECT_TRUE(c.pointer_up());
  EXPECT_FALSE(c.pointer_held());
  EXPECT_EQ(c.pointer_position(), glm::vec2(30, 40));
  c.begin_frame();
  EXPECT_FALSE(c.pointer_down());
  EXPECT_FALSE(c.pointer_up());
  EXPECT_TRUE(c.touches().empty());
  EXPECT_EQ(c.pointer_position(), glm::vec2(30, 40));  // the last known position stays
}

TEST(TouchControls, TouchesAreKeptByRisingIdAndOnlyTouchZeroIsThePointer) {
  TouchControls c;
  c.touch_down(3, {1, 1});
  c.touch_down(1, {2, 2});
  c.touch_down(2, {3, 3});
  // Asserted, not just expected, because the lines below index into the list. The touches went
  // down as 3, 1, 2 and are listed as 1, 2, 3.
  ASSERT_EQ(c.touches().size(), 3u);
  EXPECT_EQ(c.touches()[0].id, 1);
  EXPECT_EQ(c.touches()[2].id, 3);
  EXPECT_FALSE(c.pointer_held());
  c.touch_move(1, {9, 9});
  EXPECT_EQ(c.touches()[0].position, glm::vec2(9, 9));
  // No touch with id 0 went down, so the pointer keeps its starting position whatever the other
  // touches do.
  EXPECT_EQ(c.pointer_position(), glm::vec2(0, 0));
}

// One row of the table: what two origins set on the same axis, and what reading that axis should
// then give.
struct AxisCase {
  const char* name;
  float script;
  float on_screen;
  float expected;
};

class Axes : public ::testing::TestWithParam<AxisCase> {};

TEST_P(Axes, SumTheOriginsAndClampToPlusMinusOne) {
  const AxisCase& a = GetParam();
  TouchControls c;
  // The return value tells whether the name is an axis; an unknown name is refused and later reads
  // as 0.
  bool known = c.set_axis(InputOrigin::Script, a.name, a.script);
  c.set_axis(InputOrigin::OnScreen, a.name, a.on_screen);
  EXPECT_EQ(known, TouchControls::is_axis(a.name));
  EXPECT_FLOAT_EQ(c.axis(a.name), a.expected);
}

// For example 0.7 + 0.6 = 1.3 is read as 1, while 0.7 - 0.2 stays 0.5. A NaN from one origin
// counts as 0, so it does not spoil the other's 0.5. The last row shows that axis names, unlike
// key names, must match in case.
INSTANTIATE_TEST_SUITE_P(
    Table, Axes,
    ::testing::Values(AxisCase{"Horizontal", 0.25f, 0.0f, 0.25f}, AxisCase{"Horizontal", 2.5f, 0.0f, 1.0f},
                      AxisCase{"Vertical", -3.0f, 0.0f, -1.0f}, AxisCase{"Vertical", 0.7f, 0.6f, 1.0f},
                      AxisCase{"Vertical", 0.7f, -0.2f, 0.5f}, AxisCase{"Look X", 0.4f, 0.4f, 0.8f},
                      AxisCase{"Look Y", -1.5f, 0.0f, -1.0f}, AxisCase{"Horizontal", NAN, 0.5f, 0.5f},
                      AxisCase{"Sideways", 0.5f, 0.5f, 0.0f}, AxisCase{"horizontal", 0.5f, 0.0f, 0.0f}));

TEST(TouchControls, TheFreeDragSumsThisFramesMovesOfTouchesTheUiDidNotTake) {
  TouchControls c;
  c.touch_down(0, {100, 100});
  c.touch_down(1, {500, 500});
  c.mark_on_ui(1);  // went down on a control
  c.touch_move(0, {110, 95});
  c.touch_move(1, {600, 600});
  EXPECT_EQ(c.touches()[0].moved(), glm::vec2(10, -5));  // from where it went down
  EXPECT_EQ(c.free_drag(), glm::vec2(10, -5));
  c.begin_frame();
  EXPECT_EQ(c.free_drag(), glm::vec2(0, 0));  // no move in this frame
  c.touch_move(0, {130, 95});
  c.touch_down(2, {50, 50});
  c.touch_move(2, {40, 60});
  // Touch 0 went from x 110 to 130, which gives (20, 0). Touch 2 went down in this frame and moved
  // from (50, 50) to (40, 60), which gives (-10, 10). Touch 1 is on the UI and adds nothing.
  EXPECT_EQ(c.free_drag(), glm::vec2(20 - 10, 10));
  // The last move of a touch that lifts still counts in its frame; then it is gone.
  c.begin_frame();
  c.touch_up(0, {131, 97});
  EXPECT_EQ(c.free_drag(), glm::vec2(1, 2));
  // Index 1 is still touch 1, because the lifted touch 0 keeps its place in the list until
  // begin_frame.
  EXPECT_TRUE(c.touches()[1].on_ui);
  c.begin_frame();
  EXPECT_EQ(c.free_drag(), glm::vec2(0, 0));
  c.mark_on_ui(7);  // an unknown touch: nothing happens
  EXPECT_EQ(c.touches().size(), 2u);
}

TEST(TouchControls, AnAxisKeepsItsValueAcrossFramesUntilItsOriginChangesIt) {
  TouchControls c;
  c.set_axis(InputOrigin::Gamepad, "Horizontal", -0.5f);
  c.begin_frame();
  c.begin_frame();
  EXPECT_FLOAT_EQ(c.axis("Horizontal"), -0.5f);
  // Releasing an origin also sets its axis values back to 0; otherwise a stick that went away
  // would keep steering.
  c.release_all(InputOrigin::Gamepad);
  EXPECT_FLOAT_EQ(c.axis("Horizontal"), 0.0f);
}

}  // namespace
}  // namespace mm
