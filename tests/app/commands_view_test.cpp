// The runner's view commands on a small scene: a camera at the origin looking along +Z.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/commands_view.hpp"
#include "app/scenario.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/store/store.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

// Eye sees Thing 10 m ahead. Everything else waits out of the way until a case moves it.
// Map renders into a texture with the highest depth: it must never take the screen.
constexpr const char* kScene = R"({"objects": [
  {"name": "Eye", "components": [{"type": "Camera", "field_of_view": 60, "near": 0.3, "far": 100}]},
  {"name": "Back", "rotation": [0, 180, 0], "components": [{"type": "Camera", "depth": 1, "enabled": false}]},
  {"name": "Map", "position": [0, 50, 0], "rotation": [0, 180, 0],
   "components": [{"type": "Camera", "depth": 5, "target": "Map"}]},
  {"name": "Thing", "position": [0, 0, 10], "components": [{"type": "SphereCollider", "radius": 1.5}],
   "children": [{"name": "Core"}]},
  {"name": "Crate", "position": [0, 0, -90], "children": [
    {"name": "Lid", "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]}]},
  {"name": "Wall", "position": [0, 0, -50], "components": [{"type": "BoxCollider", "size": [4, 4, 0.5]}]},
  {"name": "Mist", "position": [0, 0, -60], "components": [{"type": "BoxCollider", "size": [4, 4, 0.5], "isTrigger": true}]},
  {"name": "Dot", "position": [0, 0, -70]},
  {"name": "Pad", "position": [0, 0, -80], "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]}
]})";

class ViewCommands : public EngineTest {
 protected:
  // The scene is loaded after its types are registered, then two frames run so that each test
  // starts from a scene already in motion. The runner is created in the body, after store and out
  // exist.
  ViewCommands() : store(Store::in_memory()) {
    register_physics_types();
    register_render_types();
    engine.add_system(std::make_unique<PhysicsSystem>());
    runner = std::make_unique<ScenarioRunner>(engine, *store, out);
    add_view_commands(*runner);
    load(kScene);
    run("frames 2");
  }
  // Lines separated by '\n', as a scenario would have them.
  void run(const std::string& lines) {
    // Empty text yields no lines, so a case with no setup runs nothing. A ScenarioError passes
    // straight through to the caller, unlike in a scenario file.
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) runner->execute(line);
  }
  // The last failure's "found" text.
  std::string found() {
    // The 8 skips ", found " itself. The newline that ends the output stays in the result, which
    // is why expected texts have "\n" added.
    std::string s = out.str();
    auto at = s.rfind(", found ");
    return at == std::string::npos ? "" : s.substr(at + 8);
  }

  std::unique_ptr<Store> store;
  std::ostringstream out;
  std::unique_ptr<ScenarioRunner> runner;
};

struct SightCase {
  const char* name;
  const char* setup;  // scenario lines run first (teleports are followed by frames)
  const char* target;
  bool seen;
  const char* found;  // what the opposite expectation reports
};

// GoogleTest calls this to show a parameter in its reports; without it the struct would be printed
// as raw bytes.
void PrintTo(const SightCase& c, std::ostream* os) { *os << c.name; }

// A solid collider between camera and target hides the target, but the target's own collider, its
// parent's and its child's do not, and neither does a trigger. In the Crate case Thing is moved
// away first, as it would stand in between at 10 m.
class OnScreen : public ViewCommands, public ::testing::WithParamInterface<SightCase> {};

// Each case runs the expectation twice. In the right sense it must pass; in the opposite sense it
// must fail exactly once, and that failure supplies the explanation to compare. Leaving out the
// last word means true.
TEST_P(OnScreen, HoldsAsThePlayerWouldSeeItAndSaysWhyNot) {
  const SightCase& c = GetParam();
  run(c.setup);
  run(std::string("expect on-screen ") + c.target + (c.seen ? "" : " false"));
  EXPECT_EQ(runner->failed(), 0) << out.str();
  run(std::string("expect on-screen ") + c.target + (c.seen ? " false" : " true"));
  EXPECT_EQ(runner->failed(), 1);
  EXPECT_EQ(found(), std::string(c.found) + "\n");
}

// With a 60 degree view 720 pixels high, a slope of 1 spans 360 / tan 30 = 623.5 pixels. Thing at
// x 30, 10 m ahead, lands at 640 + 3 x 623.5 = 2510.6, past the right edge; at y 8 it lands at 360
// + 498.8 = 858.8, counted upwards. Pad's top is at y -2.0 and Dot is 1 mm below it, so the sight
// line meets Pad about 5 mm before Dot, which must still count as seen.
INSTANTIATE_TEST_SUITE_P(
    Table, OnScreen,
    ::testing::Values(
        SightCase{"InFrontThroughItsOwnCollider", "", "Thing", true,
                  "camera Eye: pixel (640.0, 360.0) of 1280x720, 10.00 m ahead; in front, in view, nothing in between"},
        SightCase{"ThroughItsParentsCollider", "", "Thing/Core", true,
                  "camera Eye: pixel (640.0, 360.0) of 1280x720, 10.00 m ahead; in front, in view, nothing in between"},
        SightCase{"ThroughItsChildsCollider", "teleport Crate 0 0 20\nteleport Thing 0 0 -30\nframes 2", "Crate", true,
                  "camera Eye: pixel (640.0, 360.0) of 1280x720, 20.00 m ahead; in front, in view, nothing in between"},
        SightCase{"Behind", "teleport Thing 0 0 -10\nframes 2", "Thing", false,
                  "camera Eye: 10.00 m behind it; not in front of it (0.3 m to 100 m ahead); outside its view"},
        SightCase{
            "BeyondTheFarPlane", "teleport Thing 0 0 150\nframes 2", "Thing", false,
            "camera Eye: pixel (640.0, 360.0) of 1280x720, 150.00 m ahead; not in front of it (0.3 m to 100 m ahead)"},
        SightCase{"OffToTheRight", "teleport Thing 30 0 10\nframes 2", "Thing", false,
                  "camera Eye: pixel (2510.6, 360.0) of 1280x720, 10.00 m ahead; outside its view"},
        SightCase{"AboveTheTopEdge", "teleport Thing 0 8 10\nframes 2", "Thing", false,
                  "camera Eye: pixel (640.0, 858.8) of 1280x720, 10.00 m ahead; outside its view"},
        SightCase{"BehindAWall", "teleport Wall 0 0 5\nframes 2", "Thing", false,
                  "camera Eye: pixel (640.0, 360.0) of 1280x720, 10.00 m ahead; hidden behind Wall"},
        SightCase{"BehindATrigger", "teleport Mist 0 0 5\nframes 2", "Thing", true,
                  "camera Eye: pixel (640.0, 360.0) of 1280x720, 10.00 m ahead; in front, in view, nothing in between"},
        SightCase{"RestingOnASurface",
                  "teleport Thing 0 0 -30\nteleport Dot 0 -2.001 10\nteleport Pad 0 -2.5 10\nframes 2", "Dot", true,
                  "camera Eye: pixel (640.0, 235.2) of 1280x720, 10.00 m ahead; in front, in view, nothing in between"},
        SightCase{"FromTheDeepestLiveCamera", "set Back Camera.enabled true", "Thing", false,
                  "camera Back: 10.00 m behind it; not in front of it (0.3 m to 1000 m ahead); outside its view"},
        SightCase{"WithNoScreenCamera", "set Eye Camera.enabled false", "Thing", false, "no camera on the screen"},
        SightCase{"WhenItIsNothing", "", "Nowhere", false, "nothing (not active)"}),
    [](const ::testing::TestParamInfo<SightCase>& i) { return std::string(i.param.name); });

TEST_F(ViewCommands, AnInactiveObjectIsNotOnScreen) {
  // No frame runs after this, so the command must read the active state directly. The reason given
  // is then the object's, with no camera text.
  engine.scene()->find_path("Thing")->set_active(false);
  run("expect on-screen Thing false\nexpect on-screen Thing");
  EXPECT_EQ(runner->passed(), 1);
  EXPECT_EQ(found(), "Thing not active\n");
}

TEST_F(ViewCommands, OnScreenUsesTheWindowsAspectRatio) {
  // 38.7 degrees to the right: inside a 16:9 view 60 degrees high, outside a square one.
  run("teleport Thing 8 0 10\nframes 2\nexpect on-screen Thing");
  // At x 8, 10 m ahead, Thing is 498.8 pixels right of the centre. That is within the 640 of the
  // wide screen's half but beyond the 360 of the square one, where it lands at 360 + 498.8 =
  // 858.8.
  ScenarioRunner::Screen square;
  square.size = [] { return glm::ivec2(720, 720); };
  runner->set_screen(square);
  run("expect on-screen Thing false\nexpect on-screen Thing");
  // The first check, on the wide screen, and the "false" check on the square one pass; the last
  // one fails and supplies the text below.
  EXPECT_EQ(runner->passed(), 2) << out.str();
  EXPECT_EQ(found(), "camera Eye: pixel (858.8, 360.0) of 720x720, 10.00 m ahead; outside its view\n");
}

TEST_F(ViewCommands, ExpectCameraNamesTheScreensCamera) {
  // Back has depth 1 and takes the screen from Eye as soon as it is enabled. Map has depth 5 but
  // draws into a texture, so it is passed over.
  run("expect camera Eye\nset Back Camera.enabled true\nexpect camera Back\nexpect camera Eye");
  EXPECT_EQ(runner->passed(), 2);
  EXPECT_EQ(found(), "camera Back\n");
  // Map is still enabled here, yet the screen counts as having no camera. The passed count runs on
  // from 2 to 3.
  run("set Back Camera.enabled false\nset Eye Camera.enabled false\nexpect camera none\nexpect camera Map");
  EXPECT_EQ(runner->passed(), 3);
  EXPECT_EQ(found(), "no camera\n");
}

// The found text is compared only when held is false.
struct DistanceCase {
  const char* line;
  bool held;
  const char* found;
};

void PrintTo(const DistanceCase& c, std::ostream* os) { *os << c.line; }

class Distance : public ViewCommands, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(Distance, ComparesWorldPositions) {
  // Puts Thing 5 m from Eye, a 3-4-5 triangle. No frame follows, so the distance has to come from
  // the current transforms.
  run("teleport Thing 3 4 0");  // Core follows its parent
  run(GetParam().line);
  EXPECT_EQ(runner->passed(), GetParam().held ? 1 : 0) << out.str();
  if (!GetParam().held) {
    EXPECT_EQ(found(), std::string(GetParam().found) + "\n");
  }
}

// The limit is inclusive: exactly 5 m passes with MAX 5, and 0 m with MAX 0, while 4.99 fails.
// Core sits at its parent's position, so both give the same distances.
INSTANTIATE_TEST_SUITE_P(
    Table, Distance,
    ::testing::Values(DistanceCase{"expect distance Thing Eye 5", true, ""},
                      DistanceCase{"expect distance Eye Thing/Core 5.0001", true, ""},
                      DistanceCase{"expect distance Thing Thing/Core 0", true, ""},
                      DistanceCase{
                          "expect distance Thing/Core Eye 4.99", false,
                          "Thing/Core at [3.000, 4.000, 0.000], Eye at [0.000, 0.000, 0.000]: 5.000 m apart"}));

struct BadViewLine {
  const char* line;
  const char* message;
};

void PrintTo(const BadViewLine& c, std::ostream* os) { *os << c.line; }

class ViewErrors : public ViewCommands, public ::testing::WithParamInterface<BadViewLine> {};

// A line that runs without throwing is reported as a failure, so a row cannot pass by being
// accepted.
TEST_P(ViewErrors, StopTheScenarioWithTheReason) {
  try {
    runner->execute(GetParam().line);
    ADD_FAILURE() << GetParam().line << " ran";
  } catch (const ScenarioError& e) {
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix and allows more text after it.
    EXPECT_EQ(std::string(e.what()).rfind(GetParam().message, 0), 0u) << e.what();
  }
}

// The fixture sets no screen, so a well-formed screenshot line reports that it needs a window,
// while one without a file name gets the usage.
INSTANTIATE_TEST_SUITE_P(
    Table, ViewErrors,
    ::testing::Values(BadViewLine{"screenshot shot.png",
                                  "screenshot needs a window: run the scenario without --headless"},
                      BadViewLine{"screenshot", "usage: screenshot FILE"},
                      BadViewLine{"expect distance Thing Eye -1", "expect distance: MAX must not be negative"},
                      BadViewLine{"expect distance Thing Eye far", "'far' is not a number"},
                      BadViewLine{"expect distance Thing Nowhere 1", "target Nowhere refers to nothing"},
                      BadViewLine{"expect on-screen Thing maybe",
                                  "'maybe' is not true or false (usage: expect on-screen TARGET [true|false])"},
                      BadViewLine{"expect on-screen", "usage: expect on-screen TARGET [true|false]"},
                      BadViewLine{"expect camera", "usage: expect camera TARGET|none"}));

TEST_F(ViewCommands, TheWindowIsServedBeforeEveryFrameAndClosingItStops) {
  // Counts calls of the window hook: 3 for the frames, and 3 more because 0.05 s is three frames
  // of 1/60 s.
  int served = 0;
  ScenarioRunner::Screen window;
  window.before_frame = [&] { ++served; };
  runner->set_screen(window);
  double before = engine.time().time;
  run("frames 3\nseconds 0.05");
  EXPECT_EQ(served, 6);
  EXPECT_NEAR(engine.time().time - before, 6.0 / 60.0, 1e-9);

  // The window closes while it is served for the second frame: that frame never runs.
  window.before_frame = [&] {
    // The count carries on from 6, so the first of the five frames makes it 7 and the second 8.
    // Quitting there stops the run before that frame is simulated, and the clock advances by one
    // frame only.
    if (++served == 8) engine.quit();
  };
  runner->set_screen(window);
  before = engine.time().time;
  run("frames 5");
  EXPECT_EQ(served, 8);
  EXPECT_NEAR(engine.time().time - before, 1.0 / 60.0, 1e-9);
}

TEST_F(ViewCommands, ScreenshotWritesThroughTheWindowRelativeToTheCurrentFolder) {
  std::filesystem::path written;
  ScenarioRunner::Screen window;
  // Stands in for the window's writer: it records the path it is given and creates no file, so
  // only the path handling and the message are tested.
  window.screenshot = [&](const std::filesystem::path& file, std::string*) {
    written = file;
    return true;
  };
  runner->set_screen(window);
  run("screenshot view-test-shot.png");
  // The relative name reaches the hook already joined to the current folder.
  EXPECT_EQ(written, std::filesystem::current_path() / "view-test-shot.png");
  EXPECT_NE(out.str().find("screenshot: wrote " + written.string()), std::string::npos) << out.str();

  window.screenshot = [](const std::filesystem::path&, std::string* error) {
    *error = "screenshot: cannot write it";
    // Returning false reports the failure, and the text left in error becomes the message of the
    // ScenarioError.
    return false;
  };
  runner->set_screen(window);
  EXPECT_THROW(
      try { run("screenshot view-test-shot.png"); } catch (const ScenarioError& e) {
        EXPECT_STREQ(e.what(), "screenshot: cannot write it");
        // Thrown on after the text is checked, because EXPECT_THROW must still see the exception
        // leave the statement.
        throw;
      },
      ScenarioError);
}

}  // namespace
}  // namespace mm::test
