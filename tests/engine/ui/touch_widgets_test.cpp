/*
 * Drives the on-screen joystick and hold buttons through whole frames and checks what a behaviour
 * reads from them. A test queues touches or scripts a pointer; the next frame's input step feeds
 * them to the shared TouchControls, the widgets turn them into axes and a held key, and SteerEcho
 * copies those for the test to compare. A queued touch has no effect until step() runs a frame.
 */
#include <cmath>
#include <functional>

#include "engine/input/input_system.hpp"
#include "engine/ui/ui_system.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

// Reads the controls in the per-frame step, after the UI's input step of the same frame.
class SteerEcho : public Behaviour {
 public:
  glm::vec2 axes{0.0f};
  bool fire = false;
  void update() override {
    const TouchControls& c = touch_controls(engine());
    axes = {c.axis("Horizontal"), c.axis("Vertical")};
    fire = c.key_held("Fire");
  }
};

// A phone's fingers: touches with ids of their own, queued between frames.
class Fingers : public InputSource {
 public:
  std::vector<std::function<void(TouchControls&)>> queued;
  // Plays the touches in the order they were queued, once each, so a down and an up queued
  // together reach the controls within one frame.
  void poll(TouchControls& c) override {
    for (auto& f : queued) f(c);
    queued.clear();
  }
  // Captured by value, because the call runs in a later poll, when the arguments are gone.
  void down(int id, glm::vec2 p) {
    queued.push_back([=](TouchControls& c) { c.touch_down(id, p); });
  }
  void move(int id, glm::vec2 p) {
    queued.push_back([=](TouchControls& c) { c.touch_move(id, p); });
  }
  void up(int id, glm::vec2 p) {
    queued.push_back([=](TouchControls& c) { c.touch_up(id, p); });
  }
};

// At one pixel per unit the stick covers (100, 100) to (300, 300), with its centre at (200, 200).
// FireA and FireB drive one key, spelled in different cases. Badge stands outside RobotControls
// and has an Image but no touch handler.
const char* kControls = R"({"objects": [
  {"name": "Echo", "components": [{"type": "SteerEcho"}]},
  {"name": "RobotControls", "children": [
    {"name": "Stick", "components": [
      {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 100], "size": [200, 200]},
      {"type": "Image"}, {"type": "VirtualJoystick"}]},
    {"name": "FireA", "components": [
      {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [800, 100], "size": [100, 100]},
      {"type": "Image"}, {"type": "HoldButton", "key": "Fire"}]},
    {"name": "FireB", "components": [
      {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [1000, 100], "size": [100, 100]},
      {"type": "Image"}, {"type": "HoldButton", "key": "fire"}]}]},
  {"name": "Badge", "components": [
    {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [600, 600], "size": [50, 50]},
    {"type": "Image"}]}]})";

class OnScreen : public EngineTest {
 protected:
  OnScreen() {
    register_ui_types();
    register_type<SteerEcho, Behaviour>("SteerEcho");
    input = &engine.add_system(std::make_unique<InputSystem>());
    engine.add_system(std::make_unique<UISystem>());
    // Ownership moves to the input system, so the test keeps a plain pointer to queue touches
    // through.
    fingers = static_cast<Fingers*>(&input->add_source(std::make_unique<Fingers>()));
    load(kControls);
    echo = &get<SteerEcho>("Echo");
    frames(1);
  }
  void step() { frames(1); }
  void expect_axes(glm::vec2 want, const char* when) {
    EXPECT_NEAR(echo->axes.x, want.x, 1e-4) << when;
    EXPECT_NEAR(echo->axes.y, want.y, 1e-4) << when;
  }
  InputSystem* input;
  Fingers* fingers;
  SteerEcho* echo;
};

TEST_F(OnScreen, TheJoystickWritesTheAxesFromTheDragAndReturnsToZeroOnRelease) {
  const float d = std::sqrt(0.5f);
  // Each expected value is the offset from the stick's centre over a radius of 100 px, cut to
  // length 1. (250, 200) gives 50 / 100 = 0.5; (400, 400) gives (2, 2), which shrinks to (0.707,
  // 0.707) and keeps its direction.
  const std::pair<glm::vec2, glm::vec2> drags[] = {
      {{200, 200}, {0, 0}}, {{250, 200}, {0.5f, 0}}, {{200, 150}, {0, -0.5f}},
      {{200, 450}, {0, 1}}, {{400, 400}, {d, d}},    {{20, 200}, {-1, 0}},  // dragged out: clamped
  };
  input->script().pointer_down(drags[0].first);
  for (auto [at, want] : drags) {
    input->script().pointer_move(at);
    step();
    expect_axes(want, "while dragging");
  }
  // The last drag left the horizontal axis at -1, so the zero has to come from the release.
  input->script().pointer_up({20, 200});
  step();
  expect_axes({0, 0}, "in the frame the touch lifted");
  EXPECT_EQ(get<VirtualJoystick>("RobotControls/Stick").value(), glm::vec2(0, 0));  // the knob is drawn centred
}

TEST_F(OnScreen, SwitchingTheControlSetOffReleasesTheJoystickAndTheHeldKey) {
  fingers->down(1, {250, 250});
  fingers->down(2, {850, 150});
  step();
  expect_axes({0.5f, 0.5f}, "held");
  EXPECT_TRUE(echo->fire);
  engine.scene()->find_path("RobotControls")->set_active(false);
  // Checked before the next frame, since switching off must clear the stick at once. The axes and
  // the key wait for a step, because the echo reads them in its update.
  EXPECT_EQ(get<VirtualJoystick>("RobotControls/Stick").value(), glm::vec2(0, 0));
  step();
  expect_axes({0, 0}, "control set off");
  EXPECT_FALSE(echo->fire);
  EXPECT_TRUE(input->controls().key_released("Fire"));
  engine.scene()->find_path("RobotControls")->set_active(true);
  step();  // the fingers are still down, but a control takes only a touch that goes down on it
  expect_axes({0, 0}, "control set on again");
  EXPECT_FALSE(echo->fire);
}

TEST_F(OnScreen, HoldButtonsHoldTheirKeyUntilTheLastFingerLifts) {
  fingers->down(1, {850, 150});
  step();
  EXPECT_TRUE(echo->fire);
  EXPECT_TRUE(input->controls().key_pressed("Fire"));
  fingers->down(2, {1050, 150});  // a second button with the same key, named in other case
  fingers->move(1, {600, 600});   // sliding off keeps the press: it ends when the finger lifts
  step();
  EXPECT_TRUE(echo->fire);
  // The second button still holds the key, so this lift must not report a release.
  fingers->up(1, {600, 600});
  step();
  EXPECT_TRUE(echo->fire);
  EXPECT_FALSE(input->controls().key_released("Fire"));
  fingers->up(2, {1050, 150});
  step();
  EXPECT_FALSE(echo->fire);
  EXPECT_TRUE(input->controls().key_released("Fire"));
}

// Both events arrive in one poll, so that frame reports a press and a release while the key
// already counts as not held.
TEST_F(OnScreen, AHoldButtonTappedBetweenTwoFramesPressesItsKeyInTheNext) {
  fingers->down(1, {850, 150});
  fingers->up(1, {850, 150});
  step();
  EXPECT_TRUE(input->controls().key_pressed("Fire")) << "the tap is seen";
  EXPECT_TRUE(input->controls().key_released("Fire"));
  EXPECT_FALSE(echo->fire) << "and it is not held";
  step();
  EXPECT_FALSE(input->controls().key_pressed("Fire")) << "once";
  // A tap on one button while another holds the same key changes nothing.
  fingers->down(2, {1050, 150});
  step();
  fingers->down(1, {850, 150});
  fingers->up(1, {850, 150});
  step();
  EXPECT_TRUE(echo->fire);
  EXPECT_FALSE(input->controls().key_released("Fire"));
}

TEST_F(OnScreen, ASecondFingerCannotTakeOverAHeldJoystick) {
  fingers->down(1, {300, 200});
  step();
  // On its own this touch would steer to (100 - 200) / 100 = -1. It stays down after the first
  // finger lifts, and the stick still returns to zero instead of passing to it.
  fingers->down(2, {100, 200});
  step();
  expect_axes({1, 0}, "the first finger still steers");
  fingers->up(1, {300, 200});
  step();
  expect_axes({0, 0}, "the first finger lifted");
}

TEST_F(OnScreen, AJoystickRadiusInUnitsScalesWithTheScreen) {
  // In pixels the radius becomes 50 * 2 = 100, so an offset of 50 px gives 0.5; an unscaled radius
  // would give 1.
  get<VirtualJoystick>("RobotControls/Stick").radius = 50;
  engine.system<UISystem>()->layout().set_screen_size({2560, 1440});  // 2 pixels per unit
  fingers->down(1, {450, 400});                                       // the stick's centre is now at (400, 400)
  step();
  expect_axes({0.5f, 0}, "50 px right of centre, radius 100 px");
}

TEST_F(OnScreen, TouchesThatGoDownOnTheUiAreMarkedSoCamerasLeaveThemAlone) {
  struct Case {
    const char* where;
    glm::vec2 at;
    bool on_ui;
  };
  const Case cases[] = {
      {"the joystick", {200, 200}, true},
      {"a hold button", {850, 150}, true},
      {"an image without a handler", {620, 620}, true},
      {"free screen", {640, 400}, false},
  };
  int id = 1;
  for (const Case& c : cases) {
    fingers->down(id, c.at);
    step();
    const Touch* touch = nullptr;
    for (const Touch& t : input->controls().touches())
      if (t.id == id) touch = &t;
    ASSERT_NE(touch, nullptr) << c.where;
    EXPECT_EQ(touch->on_ui, c.on_ui) << c.where;
    // Dragged on (off the control, too), it stays the UI's: no free drag.
    fingers->move(id, c.at + glm::vec2(30, -10));
    step();
    EXPECT_EQ(input->controls().free_drag(), c.on_ui ? glm::vec2(0) : glm::vec2(30, -10)) << c.where;
    // The finger lifts before the next case, so the free drag measured there comes from one finger
    // alone.
    fingers->up(id, c.at + glm::vec2(30, -10));
    step();
    ++id;
  }
}

}  // namespace
}  // namespace mm::test
