/*
 * Pushes made-up SDL events into the real event queue and checks what the engine makes of them one
 * frame later, so the whole path from window event to game-visible state is covered. Most tests
 * follow one pattern: queue events with a helper, call step() to pump them and run a frame, then
 * read the returned TouchControls. Edges such as pressed and released last a single frame, so the
 * number of step() calls between a push and a check matters. The platform, its event queue and its
 * overlay are shared by the whole suite, so tests let go of what they pressed before they end.
 */
#include <gtest/gtest.h>

#include <vector>

#include <SDL.h>

#include "engine/audio/audio_system.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/platform/sdl_audio.hpp"
#include "platform_fixture.hpp"

namespace mm::test {
namespace {

class PlatformInputTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // GTEST_SKIP in the base SetUp returns only from that function, so without this check the code
    // below would run with no platform installed.
    if (IsSkipped()) return;
    load(R"({"objects": []})");
    // The queue outlives each test; an event left by an earlier test, or sent by SDL when the
    // window was made, would otherwise show up in the first step().
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // Only queues the event; nothing reaches the engine until step() pumps it, so several calls
  // before one step() land in the same frame, in order.
  void key(SDL_Keycode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = code;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    SDL_PushEvent(&e);
  }
  void mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union: motion and button events lay out x and y differently, so the member
    // written has to match the type.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  // Pumps the window's events and runs the frame that sees them.
  const TouchControls& step() {
    // A pump that returns false fails the test here, so tests that push a quit or terminating
    // event call pump_events() themselves.
    EXPECT_TRUE(platform().pump_events());
    frames(1);
    return touch_controls(engine);
  }
};

TEST_F(PlatformInputTest, KeysDriveTheAxesAndTheirBoundKeyNames) {
  struct Case {
    SDL_Keycode code;
    const char* axis;
    float value;
  };
  const Case cases[] = {
      {SDLK_w, "Vertical", 1}, {SDLK_DOWN, "Vertical", -1}, {SDLK_a, "Horizontal", -1}, {SDLK_RIGHT, "Horizontal", 1}};
  for (const Case& c : cases) {
    key(c.code, true);
    EXPECT_FLOAT_EQ(step().axis(c.axis), c.value) << SDL_GetKeyName(c.code);
    // Released before the next case, since W and Down drive the same axis and a W still down would
    // disturb the reading for Down.
    key(c.code, false);
    EXPECT_FLOAT_EQ(step().axis(c.axis), 0.0f) << SDL_GetKeyName(c.code);
  }
  key(SDLK_SPACE, true);
  const TouchControls& held = step();
  EXPECT_TRUE(held.key_pressed("Fire"));
  // No event is queued for this frame: the key counts as held because no release has arrived.
  EXPECT_TRUE(step().key_held("Fire"));
  key(SDLK_SPACE, false);
  EXPECT_TRUE(step().key_released("Fire"));
}

// Each case queues its events before a single frame. Pressed and released report that an edge
// happened at all, while held is the state after the last event: up then down on a held key gives
// all three, and two taps read the same as one.
TEST_F(PlatformInputTest, AKeyTappedBetweenTwoFramesCountsOnce) {
  struct Edges {
    bool pressed, held, released;
  };
  struct Case {
    const char* what;
    std::vector<bool> events;  // Space down (true) or up (false), in order, before the frame
    bool held_before;
    Edges want;
  };
  const Case cases[] = {
      {"tap", {true, false}, false, {true, false, true}},
      {"two taps", {true, false, true, false}, false, {true, false, true}},
      {"let go and pressed again", {false, true}, true, {true, true, true}},
      {"pressed and held", {true}, false, {true, true, false}},
      {"let go", {false}, true, {false, false, true}},
  };
  for (const Case& c : cases) {
    // The first step() takes in this starting state and the edge it may cause; the second lets
    // that edge expire, so only the case's own events are measured.
    key(SDLK_SPACE, c.held_before);
    step();
    step();  // no edges left from setting up
    for (bool down : c.events) key(SDLK_SPACE, down);
    const TouchControls& t = step();
    EXPECT_EQ(t.key_pressed("Fire"), c.want.pressed) << c.what;
    EXPECT_EQ(t.key_held("Fire"), c.want.held) << c.what;
    EXPECT_EQ(t.key_released("Fire"), c.want.released) << c.what;
    key(SDLK_SPACE, false);
    step();
    EXPECT_FALSE(step().key_pressed("Fire")) << c.what << ": the next frame sees no second press";
  }
  // The axes follow the keys held at the frame: a tap of W leaves Vertical at rest.
  key(SDLK_w, true);
  key(SDLK_w, false);
  EXPECT_FLOAT_EQ(step().axis("Vertical"), 0.0f);
}

TEST_F(PlatformInputTest, AGamepadsLeftStickMovesAndItsRightStickLooks) {
  // The offscreen window never has the focus, and SDL ignores a gamepad without it.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // A software gamepad, so no hardware is needed. Declaring it a game controller with the full set
  // of axes lets the controller axis constants below serve as its axis numbers.
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) GTEST_SKIP() << "no virtual gamepad: " << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  // Attaching only queues a device event; it must be pumped before stick values can be read.
  step();  // the gamepad is plugged in
  struct Case {
    SDL_GameControllerAxis axis;
    Sint16 value;
    const char* reads;
    float expected;  // SDL's stick y grows downward; ours up
  };
  // Full deflection maps to 1 in size. Right stick y at -32768 is pushed fully up and reads +1,
  // left stick y at 32767 is fully down and reads -1, and 3000 of 32767, about 9%, reads 0.
  const Case cases[] = {{SDL_CONTROLLER_AXIS_RIGHTX, 32767, "Look X", 1.0f},
                        {SDL_CONTROLLER_AXIS_RIGHTY, -32768, "Look Y", 1.0f},
                        {SDL_CONTROLLER_AXIS_RIGHTX, 3000, "Look X", 0.0f},  // inside the dead zone
                        {SDL_CONTROLLER_AXIS_LEFTY, 32767, "Vertical", -1.0f}};
  for (const Case& c : cases) {
    SDL_JoystickSetVirtualAxis(pad, c.axis, c.value);
    const TouchControls& in = step();
    EXPECT_NEAR(in.axis(c.reads), c.expected, 1e-3f) << c.reads;
    // The other axes are left alone.
    for (const char* other : {"Horizontal", "Vertical", "Look X", "Look Y"}) {
      // Compared as text, because equal string literals need not share an address.
      if (std::string_view(other) == c.reads) continue;
      EXPECT_FLOAT_EQ(in.axis(other), 0.0f) << c.reads << " moved " << other;
    }
    // Back to rest before the next case, which expects the axes it doesn't move to read zero.
    SDL_JoystickSetVirtualAxis(pad, c.axis, 0);
    step();
  }
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  // Pumps the removal, so the next test does not start with a gamepad still attached.
  step();
}

TEST_F(PlatformInputTest, OneKeyNameStaysHeldWhileAnyOfItsKeysIs) {
  key(SDLK_ESCAPE, true);
  key(SDLK_p, true);
  EXPECT_TRUE(step().key_held("Pause"));
  // P is still down, so releasing Escape alone must not end the hold; only the last key up does.
  key(SDLK_ESCAPE, false);
  EXPECT_TRUE(step().key_held("Pause"));
  key(SDLK_p, false);
  EXPECT_FALSE(step().key_held("Pause"));
}

TEST_F(PlatformInputTest, TheMouseIsTouchZeroWithYUpFromTheBottom) {
  mouse(SDL_MOUSEBUTTONDOWN, 100, 40);
  const TouchControls& down = step();
  EXPECT_TRUE(down.pointer_down());
  // SDL counts y from the top and the engine from the bottom: 40 down in a 360-high window is 320
  // up.
  EXPECT_EQ(down.pointer_position(), glm::vec2(100, kHeight - 40));
  mouse(SDL_MOUSEMOTION, 120, 60);
  EXPECT_EQ(step().pointer_position(), glm::vec2(120, kHeight - 60));
  mouse(SDL_MOUSEBUTTONUP, 120, 60);
  EXPECT_TRUE(step().pointer_up());
}

TEST_F(PlatformInputTest, FingersBecomeTouchesFromTheLowestFreeId) {
  auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;  // 0..1 across the window, y down
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  };
  finger(SDL_FINGERDOWN, 71, 0.5f, 0.25f);
  finger(SDL_FINGERDOWN, 72, 0.25f, 0.5f);
  const TouchControls& c = step();
  ASSERT_EQ(c.touches().size(), 2u);
  EXPECT_EQ(c.touches()[0].id, 0);
  // Half of 640 is 320 across; 0.25 down leaves 0.75 of 360, which is 270 up.
  EXPECT_EQ(c.touches()[0].position, glm::vec2(kWidth * 0.5f, kHeight * 0.75f));
  EXPECT_EQ(c.touches()[1].id, 1);
  EXPECT_TRUE(c.pointer_down()) << "the first finger is the pointer";
  finger(SDL_FINGERUP, 71, 0.5f, 0.25f);
  // The lift needs a frame of its own, so that id 0 is free before the next finger lands.
  step();
  finger(SDL_FINGERDOWN, 73, 0.1f, 0.1f);  // takes the freed id 0
  const TouchControls& again = step();
  ASSERT_EQ(again.touches().size(), 2u);
  EXPECT_EQ(again.touches()[0].position, glm::vec2(kWidth * 0.1f, kHeight * 0.9f));
  // Lifts both remaining fingers so that no touch carries over into the next test.
  finger(SDL_FINGERUP, 72, 0, 0);
  finger(SDL_FINGERUP, 73, 0, 0);
  step();
}

TEST_F(PlatformInputTest, AMouseClickPressesTheButtonUnderIt) {
  load(R"({"objects": [{"name": "Probe", "components": [{"type": "Probe"}]},
    {"name": "Play", "components": [
      {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [400, 200]},
      {"type": "Image"}, {"type": "Button", "onClick": [{"target": "Probe", "call": "Probe.Bump"}]}]}]})");
  // The button covers the bottom-left 200 x 100 pixels of the 640 x 360 window.
  mouse(SDL_MOUSEBUTTONDOWN, 50, kHeight - 50);
  step();
  mouse(SDL_MOUSEBUTTONUP, 50, kHeight - 50);
  step();
  EXPECT_EQ(get<Probe>("Probe").count, 1);
  mouse(SDL_MOUSEBUTTONDOWN, 300, kHeight - 50);  // beside it
  step();
  mouse(SDL_MOUSEBUTTONUP, 300, kHeight - 50);
  step();
  EXPECT_EQ(get<Probe>("Probe").count, 1);
}

TEST_F(PlatformInputTest, LosingFocusReleasesEverythingAndTellsTheApp) {
  int lost = 0;
  // Captures a local by reference while the platform outlives the test, hence the reset to nullptr
  // once the frame has run.
  platform().on_focus_lost = [&] { ++lost; };
  key(SDLK_w, true);
  key(SDLK_SPACE, true);
  mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  ASSERT_TRUE(step().key_held("Fire"));

  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  const TouchControls& after = step();
  platform().on_focus_lost = nullptr;
  EXPECT_EQ(lost, 1);
  EXPECT_TRUE(after.focus_lost()) << "the frame after the loss is told of it";
  EXPECT_FALSE(after.key_held("Fire"));
  EXPECT_FLOAT_EQ(after.axis("Vertical"), 0.0f);
  EXPECT_FALSE(after.pointer_held());
  EXPECT_FALSE(step().focus_lost()) << "for one frame";
}

TEST_F(PlatformInputTest, EscapeAndAPhonesBackKeyHoldBothPauseAndBack) {
  for (SDL_Keycode back : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    // Each pass ends with the key up, so the second key is seen as a fresh press and not as one
    // more key on a name already held.
    key(back, true);
    const TouchControls& down = step();
    EXPECT_TRUE(down.key_pressed("Pause")) << SDL_GetKeyName(back);
    EXPECT_TRUE(down.key_pressed(kBackKey)) << SDL_GetKeyName(back);
    key(back, false);
    const TouchControls& up = step();
    EXPECT_FALSE(up.key_held("Pause")) << SDL_GetKeyName(back);
    EXPECT_FALSE(up.key_held(kBackKey)) << SDL_GetKeyName(back);
  }
  key(SDLK_p, true);
  const TouchControls& p = step();
  EXPECT_TRUE(p.key_pressed("Pause"));
  EXPECT_FALSE(p.key_held(kBackKey)) << "P pauses but is no back key";
  key(SDLK_p, false);
  step();
}

TEST_F(PlatformInputTest, TheOverlayKeyTogglesTheFrameTimeOverlay) {
  bool before = platform().overlay_visible();
  key(SDLK_F3, true);
  step();
  EXPECT_NE(platform().overlay_visible(), before);
  // Release and second press share one frame, and the press still toggles. Two toggles also leave
  // the overlay as this test found it.
  key(SDLK_F3, false);
  key(SDLK_F3, true);
  step();
  EXPECT_EQ(platform().overlay_visible(), before);
}

TEST_F(PlatformInputTest, SoundSourcesPlayThroughTheSpeakerBackend) {
  auto* audio = engine.system<AudioSystem>();
  ASSERT_NE(audio, nullptr);
  auto* speaker = audio->backend_as<SdlAudioBackend>();
  ASSERT_NE(speaker, nullptr);
  EXPECT_FALSE(platform().sound_device()) << "tests run on SDL's dummy driver";
  // The clip is half a second long but loops, so only deactivating the object can explain the drop
  // to zero sounds.
  load(R"({"objects": [{"name": "Horn", "components": [{"type": "AudioSource", "loop": true, "play_on_awake": true,
    "clip": {"kind": "tone", "frequency": 300, "duration": 0.5}}]}]})");
  frames(1);
  EXPECT_EQ(speaker->sounding(), 1u);
  engine.scene()->find("Horn")->set_active(false);
  frames(1);
  EXPECT_EQ(speaker->sounding(), 0u);
}

TEST_F(PlatformInputTest, ClosingTheWindowEndsTheEventLoop) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  EXPECT_FALSE(platform().pump_events());
  // The quit event is used up by the first pump and leaves no lasting state, so later tests can go
  // on using the same platform.
  EXPECT_TRUE(platform().pump_events());
}

// SDL's application events reach the engine: the background loses the focus (what the pause
// button's shortcut answers) and stops the sound; terminating ends the loop.
TEST_F(PlatformInputTest, ThePhonesApplicationEventsReachTheEngine) {
  auto push = [](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  };
  const AudioSystem* audio = engine.system<AudioSystem>();
  ASSERT_NE(audio, nullptr);
  push(SDL_APP_WILLENTERBACKGROUND);
  EXPECT_TRUE(step().focus_lost());
  EXPECT_TRUE(engine.in_background());
  EXPECT_TRUE(audio->suspended());
  // Returning to the foreground undoes both the background flag and the suspended sound, which
  // also leaves the engine running for the low-memory step below.
  push(SDL_APP_DIDENTERFOREGROUND);
  EXPECT_FALSE(step().focus_lost());
  EXPECT_FALSE(engine.in_background());
  EXPECT_FALSE(audio->suspended());
  push(SDL_APP_LOWMEMORY);
  step();
  EXPECT_EQ(count_lines(LogLevel::Warning, "app: the system is low on memory"), 1);
  push(SDL_APP_TERMINATING);
  // Pumped directly, because step() expects the loop to go on.
  EXPECT_FALSE(platform().pump_events()) << "the loop ends";
}

}  // namespace
}  // namespace mm::test
