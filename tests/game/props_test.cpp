// The small props on small rigs: the object that lets go of its parent, the test figure on
// the keys with its walk and idle clips, the panels that follow a state number, and the
// scene opener's button and trigger uses, with a name that is no scene of the game.
#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "app/engine_setup.hpp"
#include "engine/anim/simple_animation.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/physics.hpp"
#include "objectives/Dattach.hpp"
#include "objectives/OpenScene.hpp"
#include "objectives/SimpleMove.hpp"
#include "objectives/SpecificationControl.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

// Shared rig for the tests below: each loads a small scene from JSON, runs a counted number of
// frames at 60 to the second, then reads objects, components and log lines back. Behaviours that
// take time are checked by counting frames, so a frame added or dropped shifts the moment a check
// looks at.
class Props : public EngineTest {
 protected:
  // The types are registered here, before a test calls load(), because the scenes name their
  // components by type string. Turning the echo off leaves the log itself readable, which
  // count_lines depends on.
  Props() {
    register_all_types();
    engine.log().set_echo(false);
  }
  // Looks the path up in the current scene on each call and dereferences the result unchecked, so
  // the object must exist at that path at that moment.
  SceneObject& at(const char* path) { return *engine.scene()->find_path(path); }
};

// The carrier is both offset and turned, so the car's local position (0, 1, 2) differs from its
// world position, about (12, 1, 0). A detach that kept the local values would fail the checks.
TEST_F(Props, DattachLetsGoOfItsParentAfterThreeSecondsWhereItStands) {
  load(R"({"objects": [{"name": "Carrier", "position": [10, 0, 0], "rotation": [0, 90, 0], "children": [
      {"name": "Car", "position": [0, 1, 2], "components": [{"type": "Dattach"}]}]}]})");
  // The reference is taken while the car is still under the carrier; after the detach this path no
  // longer leads to it.
  SceneObject& car = at("Carrier/Car");
  frames(1);
  const glm::vec3 world = car.position();
  const glm::quat turn = car.rotation();
  // With the frame before it this reaches about 2.9 s, and the 12 frames further down carry it to
  // about 3.1 s, so the two sets of checks bracket the 3 s mark.
  frames(2.9 * 60);
  EXPECT_EQ(car.parent(), &at("Carrier")) << "still carried before 3 s";
  EXPECT_EQ(count_lines(LogLevel::Info, "DeAttach"), 0);
  frames(0.2 * 60);
  EXPECT_EQ(car.parent(), nullptr);
  EXPECT_NEAR(glm::length(car.position() - world), 0.0f, 1e-4f) << "keeps its world position";
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1; hence
  // the absolute value.
  EXPECT_NEAR(std::abs(glm::dot(car.rotation(), turn)), 1.0f, 1e-5f) << "keeps its world rotation";
  EXPECT_EQ(count_lines(LogLevel::Info, "DeAttach"), 1);
  // A car still attached would be dragged 60 units along x by this move.
  at("Carrier").set_position(glm::vec3(-50.0f, 0.0f, 0.0f));
  frames(1);
  EXPECT_NEAR(glm::length(car.position() - world), 0.0f, 1e-4f) << "no longer follows the carrier";
}

TEST_F(Props, DattachWithoutAParentStillWritesItsLine) {
  load(R"({"objects": [{"name": "Loose", "position": [1, 2, 3], "components": [{"type": "Dattach"}]}]})");
  frames(3.1 * 60);
  EXPECT_EQ(at("Loose").parent(), nullptr);
  EXPECT_EQ(at("Loose").position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(count_lines(LogLevel::Info, "DeAttach"), 1);
}

// A figure with walk and idle clips, facing +Z at the origin.
constexpr const char* kFigure = R"({"objects": [{"name": "Figure", "components": [
    {"type": "SimpleAnimation", "default_clip": "Idle", "fade_length": 0.2,
     "clips": [{"name": "Idle", "length": 2}, {"name": "Walking", "length": 1}]},
    {"type": "SimpleMove"}]}]})";

// One row of the key table: the keys held together and what one second of holding them must give.
struct KeyCase {
  // Each character is one key; an empty string holds none and gives the resting case.
  const char* keys;  // held for one second
  // Displacement from where the figure stood before the keys went down.
  glm::vec3 position;
  // Positive is a turn to the right.
  float yaw;  // degrees
  const char* clip;
};

class SimpleMoveKeys : public Props, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SimpleMoveKeys, MovesTurnsAndPicksItsClip) {
  const KeyCase& c = GetParam();
  auto& input = engine.add_system(std::make_unique<InputSystem>());
  load(kFigure);
  // Lets the components start before any key is down, so the 60 frames that follow are one whole
  // second of input.
  frames(1);
  SceneObject& figure = at("Figure");
  const glm::vec3 start = figure.position();
  // Each character becomes a key name of its own, so "WD" presses W and D together and neither is
  // released.
  for (const char* k = c.keys; *k; ++k) input.script().key(std::string(1, *k), true);
  frames(60);
  const glm::vec3 moved = figure.position() - start;
  EXPECT_NEAR(moved.x, c.position.x, 0.03f) << c.keys;
  EXPECT_NEAR(moved.y, c.position.y, 1e-4f) << c.keys;
  EXPECT_NEAR(moved.z, c.position.z, 0.03f) << c.keys;
  // One frame of turning is 50 / 60 = 0.83 degrees, more than this tolerance, so a single missed
  // or extra frame of turning fails here.
  EXPECT_NEAR(yaw_degrees(figure), c.yaw, 0.5f) << c.keys;
  auto& anim = *figure.get_component<SimpleAnimation>();
  EXPECT_EQ(anim.target_clip(), c.clip) << c.keys;
  // The 0.2 s fade takes 12 frames, so after 60 the chosen clip must have taken over completely.
  EXPECT_FLOAT_EQ(anim.weight(c.clip), 1.0f) << c.keys;
}

// One second of each: W 1 m forward, S 1 m back, A 50 degrees left, D 50 right; W with D walks
// an arc to the right; W with S cancels out while the walk clip plays.
INSTANTIATE_TEST_SUITE_P(
    Props, SimpleMoveKeys,
    ::testing::Values(KeyCase{"", {0, 0, 0}, 0.0f, "Idle"}, KeyCase{"W", {0, 0, 1}, 0.0f, "Walking"},
                      KeyCase{"S", {0, 0, -1}, 0.0f, "Walking"}, KeyCase{"A", {0, 0, 0}, -50.0f, "Idle"},
                      KeyCase{"D", {0, 0, 0}, 50.0f, "Idle"}, KeyCase{"WS", {0, 0, 0}, 0.0f, "Walking"},
                      // a 1 m arc of 50 degrees: chord 2 r sin(25°) at 25°, r = 1 / 0.873
                      KeyCase{"WD", {0.409f, 0, 0.877f}, 50.0f, "Walking"}));

TEST_F(Props, SimpleMoveGoesBackToIdleWhenTheKeyIsLetGoAndStopsWhilePaused) {
  auto& input = engine.add_system(std::make_unique<InputSystem>());
  load(kFigure);
  frames(1);
  input.script().key("W", true);
  frames(30);
  auto& anim = *at("Figure").get_component<SimpleAnimation>();
  EXPECT_EQ(anim.target_clip(), "Walking");
  // W stays down through the pause, so the figure standing still comes from the stopped game time
  // and not from a released key.
  engine.set_time_scale(0.0);
  const glm::vec3 held = at("Figure").position();
  frames(30);
  EXPECT_EQ(at("Figure").position(), held) << "no game time, no walking";
  engine.set_time_scale(1.0);
  input.script().key("W", false);
  frames(1);
  // One frame is enough for the target clip to change; the weights would still be fading, so they
  // are not checked.
  EXPECT_EQ(anim.target_clip(), "Idle");
}

TEST_F(Props, SimpleMoveWithoutAnAnimationStillWalksAndSaysSoOnce) {
  auto& input = engine.add_system(std::make_unique<InputSystem>());
  load(R"({"objects": [{"name": "Figure", "components": [{"type": "SimpleMove"}]}]})");
  input.script().key("W", true);
  // One frame to start and 60 to walk. Should the first frame walk as well, the distance is 61 /
  // 60 = 1.017 m, still within the tolerance.
  frames(61);
  EXPECT_NEAR(at("Figure").position().z, 1.0f, 0.03f);
  // The count of 1 after 61 frames shows that the warning is not repeated per frame.
  EXPECT_EQ(count_lines(LogLevel::Warning, "Figure: SimpleMove has no SimpleAnimation"), 1);
}

// The saved state is the reverse of what the start must produce: countspec 2 instead of 0, Panel0
// hidden and Panel1 shown. A start that did nothing would therefore be noticed.
constexpr const char* kPanels = R"({"objects": [
    {"name": "PanelSwitch", "components": [{"type": "SpecificationControl", "countspec": 2,
       "Specifications": ["Panel0", "Panel1"]}]},
    {"name": "Panel0", "active": false}, {"name": "Panel1"}]})";

struct PanelCase {
  int countspec;
  bool panel0, panel1;  // set before the frame
  bool shown0, shown1;  // after it
};

class SpecificationPanels : public Props, public ::testing::WithParamInterface<PanelCase> {};

// The panels are switched by hand before the checked frame, so the component has to apply the
// number again even where it has not changed, as in the row for 0.
TEST_P(SpecificationPanels, FollowTheStateNumberEveryFrame) {
  const PanelCase& c = GetParam();
  load(kPanels);
  // The start overwrites countspec with 0, so this frame has to pass before a case writes its own
  // number.
  frames(1);
  auto& control = *SpecificationControl::Instance;
  at("Panel0").set_active(c.panel0);
  at("Panel1").set_active(c.panel1);
  control.countspec = c.countspec;
  frames(1);
  EXPECT_EQ(at("Panel0").active_self(), c.shown0) << "countspec " << c.countspec;
  EXPECT_EQ(at("Panel1").active_self(), c.shown1) << "countspec " << c.countspec;
}

// In the rows for 0, 1 and 2 both panels begin opposite to the expected result, so doing nothing
// fails them. The rows for 3 and -1 expect the panels back unchanged, with 3 tried in two mirrored
// states.
INSTANTIATE_TEST_SUITE_P(Props, SpecificationPanels,
                         ::testing::Values(PanelCase{0, false, true, true, false},
                                           PanelCase{1, true, false, false, true},
                                           PanelCase{2, true, true, false, false},
                                           // any other value leaves them as they are
                                           PanelCase{3, true, false, true, false},
                                           PanelCase{3, false, true, false, true},
                                           PanelCase{-1, true, true, true, true}));

TEST_F(Props, SpecificationControlStartsAtZeroShowingTheFirstPanelAndPublishesItself) {
  load(kPanels);
  frames(1);
  auto& control = *engine.scene()->find("PanelSwitch")->get_component<SpecificationControl>();
  // Compares addresses: the published instance must be the very component found in the scene.
  EXPECT_EQ(SpecificationControl::Instance.get(), &control);
  EXPECT_EQ(control.countspec, 0) << "the scene's 2 is replaced at start";
  EXPECT_TRUE(at("Panel0").active_self());
  EXPECT_FALSE(at("Panel1").active_self());
}

TEST_F(Props, SpecificationControlWithOnePanelWarnsOnceAndSwitchesThatOne) {
  load(
      R"({"objects": [{"name": "PanelSwitch", "components": [{"type": "SpecificationControl", "Specifications": ["Only"]}]},
      {"name": "Only", "active": false}]})");
  frames(1);
  EXPECT_TRUE(at("Only").active_self());
  // State 1 has no panel to show here, yet it must still hide the one that belongs to state 0.
  SpecificationControl::Instance->countspec = 1;
  frames(3);
  EXPECT_FALSE(at("Only").active_self());
  // Four frames have run in two different states by now, and the warning may appear once in total.
  EXPECT_EQ(
      count_lines(LogLevel::Warning, "PanelSwitch: SpecificationControl.Specifications: expected 2 panels, found 1"),
      1);
}

// The fixture content's build list is "First", "Second".
constexpr const char* kOpeners = R"({"objects": [
    {"name": "Gate", "components": [{"type": "BoxCollider", "isTrigger": true},
       {"type": "OpenScene", "Scene": "Second", "OnTrigger": true}]},
    {"name": "Closed", "components": [{"type": "BoxCollider", "isTrigger": true},
       {"type": "OpenScene", "Scene": "Second", "OnTrigger": false}]},
    {"name": "Nowhere", "components": [{"type": "BoxCollider", "isTrigger": true},
       {"type": "OpenScene", "Scene": "Atlantis", "OnTrigger": true}]},
    {"name": "Walker", "components": [{"type": "BoxCollider"}]}]})";

// Closed and Gate name the same scene and differ in OnTrigger alone, so that flag decides the
// outcome. The handler is called directly, with Walker's collider as its argument, so no physical
// overlap is needed.
TEST_F(Props, OpenSceneLoadsItsSceneOnTriggerEntryOnlyWhenOnTriggerIsSet) {
  load(kOpeners);
  frames(1);
  Collider& walker = *at("Walker").get_component<Collider>();
  at("Closed").get_component<OpenScene>()->on_trigger_enter(walker);
  EXPECT_FALSE(engine.pending_load());
  // Gives a wrongly made request a frame in which to take effect before the scene name is checked.
  frames(1);
  EXPECT_EQ(engine.scene()->name(), "Test");
  at("Gate").get_component<OpenScene>()->on_trigger_enter(walker);
  // An assertion that ends the test, because the next line dereferences the pending name.
  ASSERT_TRUE(engine.pending_load());
  EXPECT_EQ(*engine.pending_load(), "Second");
  frames(1);
  EXPECT_EQ(engine.scene()->name(), "Second");
}

TEST_F(Props, OpenSceneFromAButtonLoadsTheNamedScene) {
  load(kOpeners);
  frames(1);
  // The argument "First" must win over the component's own Scene, "Second", and OnTrigger being
  // false must not block this way in.
  invoke_operation(*at("Closed").get_component<OpenScene>(), &OpenScene::openScene, std::string("First"));
  frames(1);
  EXPECT_EQ(engine.scene()->name(), "First");
}

// Covers both ways in: the trigger entry with the component's own Scene, and a direct call whose
// argument is used although Gate's Scene is valid. Each error line names the object and the way
// the request came.
TEST_F(Props, OpenSceneWithANameThatIsNoSceneLogsAnErrorAndStays) {
  load(kOpeners);
  frames(1);
  Collider& walker = *at("Walker").get_component<Collider>();
  at("Nowhere").get_component<OpenScene>()->on_trigger_enter(walker);
  at("Gate").get_component<OpenScene>()->openScene("");
  EXPECT_FALSE(engine.pending_load()) << "nothing is requested";
  frames(2);
  EXPECT_EQ(engine.scene()->name(), "Test");
  EXPECT_EQ(
      count_lines(LogLevel::Error, "Nowhere: OpenScene trigger entry (Scene): \"Atlantis\" is no scene of the game"),
      1);
  EXPECT_EQ(count_lines(LogLevel::Error, "Gate: OpenScene openScene: \"\" is no scene of the game"), 1);
}

// The order matters: the good request comes first, so a rejected name that cleared the pending
// load would leave the scene at "Test". With the calls swapped, that mistake would go unnoticed.
TEST_F(Props, OpenSceneWithABadNameDoesNotCancelAGoodRequestOfTheSameFrame) {
  load(kOpeners);
  frames(1);
  at("Gate").get_component<OpenScene>()->openScene("First");
  at("Gate").get_component<OpenScene>()->openScene("Nope");
  frames(1);
  EXPECT_EQ(engine.scene()->name(), "First");
}

}  // namespace
}  // namespace mm::test
