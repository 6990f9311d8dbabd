// Level and map selection on small rigs: the level buttons and the number the next scene
// sees, the locks by "count1", the map buttons, the two loading screens, the type-writer and
// the spinning decoration. The scenes loaded by name are small fixtures (tests/fixtures/menus).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "app/engine_setup.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/content.hpp"
#include "engine/data/registry.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/widgets.hpp"
#include "menus/LevelHandlerImpossible.hpp"
#include "menus/Loading2.hpp"
#include "menus/ObjectRotation.hpp"
#include "menus/RampMapSelection.hpp"
#include "menus/TextTypeWritter.hpp"
#include "menus/TrackMapSelection.hpp"
#include "state/keys.hpp"

namespace mm::test {
namespace {

// Copies the game-wide numbers when its scene is created, as a level scene's set-up does.
class MenuProbe : public Behaviour {
 public:
  // -1 is a value the fixture never writes, so a probe whose created() did not run cannot be
  // mistaken for one that saw the reset value 0.
  int level = -1;
  int ramp = -1;
  int track = -1;
  // The numbers are copied at creation, not at start or later. A button that wrote its number only
  // after the new scene was built would therefore leave the old value here, even if the static
  // were right by the time the test looked.
  void created() override {
    level = LevelHandlerImpossibleStatics::levelNo1;
    ramp = RampMapSelectionStatics::RampMap;
    track = TrackMapSelectionStatics::TrackMap;
  }
  // No fields are described, because the fixture scenes only need to name the type; the numbers
  // are read straight from C++.
  static void describe(TypeBuilder<MenuProbe>&) {}
};

// The fixture runs rigs written as JSON in the tests, while scenes requested by name come from the
// menus fixture folder. The tests tell the two apart by scene name, "Rig" against names such as
// "GamePlay", and read the carried numbers through the probe on the object "Seen".
class LevelAndMapMenus : public ::testing::Test {
 protected:
  LevelAndMapMenus() : engine(EngineConfig{0, false}), content(install_content(engine, MM_TEST_FIXTURES "/menus")) {
    register_all_types();
    // The probe type has to be registered before a scene that names it is built, so this is done
    // here and not in the single tests.
    register_type<MenuProbe, Behaviour>("MenuProbe");
    store = Store::in_memory();
    engine.set_store(store.get());
    // These statics outlive the engine and belong to the whole process. They are cleared before
    // each test, so a number left by an earlier one cannot pass for a button's write, and cleared
    // again in the destructor for whichever tests follow.
    LevelHandlerImpossibleStatics::levelNo1 = 0;
    RampMapSelectionStatics::RampMap = 0;
    TrackMapSelectionStatics::TrackMap = 0;
  }
  ~LevelAndMapMenus() override {
    LevelHandlerImpossibleStatics::levelNo1 = 0;
    RampMapSelectionStatics::RampMap = 0;
    TrackMapSelectionStatics::TrackMap = 0;
  }
  // A rig that cannot be built fails the test with the loader's message, and an empty scene takes
  // its place, so the returned reference still refers to a running scene. The scene is always
  // named "Rig"; several tests wait for that name to go away.
  Scene& load(const std::string& json_text) {
    std::string error;
    auto scene = content.build_scene_from_json(engine, "Rig", nlohmann::json::parse(json_text), "rig.json", &error);
    if (!scene) {
      ADD_FAILURE() << error;
      scene = std::make_unique<Scene>(engine, "Empty");
    }
    engine.start_scene(std::move(scene));
    return *engine.scene();
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
  // The object must exist and carry a T, since the component pointer is dereferenced directly.
  // Fetch it again after a scene change: the reference belongs to the scene that was current at
  // the call.
  template <class T>
  T& get(const char* path) {
    SceneObject* o = engine.scene()->find_path(path);
    EXPECT_NE(o, nullptr) << path;
    return *o->get_component<T>();
  }
  // The probe of the scene now loaded, or null when the scene has none.
  MenuProbe* probe() {
    SceneObject* o = engine.scene()->find_path("Seen");
    return o ? o->get_component<MenuProbe>() : nullptr;
  }
  // Counts over the whole log from serial 0, so a test that expects 1 also proves that the warning
  // is not repeated on later frames.
  int warnings(const std::string& part) {
    return static_cast<int>(std::count_if(engine.log().begin_since(0), engine.log().end(), [&](const LogLine& l) {
      return l.level == LogLevel::Warning && l.text.find(part) != std::string::npos;
    }));
  }

  Engine engine;
  Content& content;
  std::unique_ptr<Store> store;
};

// A level-selection rig with a loading panel (its bar filled by Loading2) and nine locks.
constexpr const char* kLevelSelection = R"({"objects": [
  {"name": "Loading", "active": false, "components": [{"type": "Loading2", "load": "Loading/Bar"}],
    "children": [{"name": "Bar", "components": [{"type": "UIRect"}, {"type": "Image", "fill": 0}]}]},
  {"name": "Levels", "components": [{"type": "LevelHandlerImpossible", "mainloadings": "Loading",
    "lockImages": ["L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10"]}]},
  {"name": "L2"}, {"name": "L3"}, {"name": "L4"}, {"name": "L5"}, {"name": "L6"},
  {"name": "L7"}, {"name": "L8"}, {"name": "L9"}, {"name": "L10"}]})";

struct LockCase {
  int count1;
  int hidden;  // locks 0..hidden-1 hidden, the rest shown
};

class LevelLocks : public LevelAndMapMenus, public ::testing::WithParamInterface<LockCase> {};

// Lock i stands for level i + 2, because level 1 has no lock. With count1 at 3, locks 0, 1 and 2
// are hidden, which opens levels 2, 3 and 4, and lock 3 for level 5 still shows.
TEST_P(LevelLocks, OneLockHiddenPerCompletedLevel) {
  const LockCase c = GetParam();
  if (c.count1 != 0) store->set_int(keys::kCount1, c.count1);  // 0: a fresh install, no key
  load(kLevelSelection);
  frames(1);
  auto& handler = get<LevelHandlerImpossible>("Levels");
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(handler.lockImages[static_cast<std::size_t>(i)]->active_self(), i >= c.hidden)
        << "lock " << i << " (level " << i + 2 << ") with count1 " << c.count1;
}

// The values take in both ends of the range. Nine completed levels hide the last lock, and a tenth
// must not reach past the list, so 10 still gives 9 hidden.
INSTANTIATE_TEST_SUITE_P(Count1, LevelLocks,
                         ::testing::Values(LockCase{0, 0}, LockCase{1, 1}, LockCase{3, 3}, LockCase{9, 9},
                                           LockCase{10, 9}));

// Five completed levels ask for five locks where only two exist. Three frames are run so that a
// warning given on every frame would be counted more than once.
TEST_F(LevelAndMapMenus, FewerLockImagesThanCompletedLevelsHidesThoseThereAreWithOneWarning) {
  store->set_int(keys::kCount1, 5);
  load(R"({"objects": [{"name": "Loading", "active": false},
    {"name": "Levels", "components": [{"type": "LevelHandlerImpossible", "mainloadings": "Loading",
      "lockImages": ["L2", "L3"]}]}, {"name": "L2"}, {"name": "L3"}]})");
  frames(3);
  EXPECT_FALSE(engine.scene()->find_path("L2")->active_self());
  EXPECT_FALSE(engine.scene()->find_path("L3")->active_self());
  EXPECT_EQ(warnings("lock images"), 1);
}

// The handler is held as a member pointer, so one test body can press any level's button and
// compare it with the number it should store.
struct LevelCase {
  void (LevelHandlerImpossible::*button)();
  int level;
  double time_scale_after;  // from a time scale of 0
};

class LevelButtons : public LevelAndMapMenus, public ::testing::WithParamInterface<LevelCase> {};

// Frames run until the level selection is gone, and the loading bar's fill on each of them.
struct LoadWatch {
  int frames = 0;
  std::vector<float> fills;
};

// The number is written at the press, but the load is held back until the loading panel has been
// drawn for a while. The test follows both: first the state straight after the press, then frame
// by frame until the scene changes.
TEST_P(LevelButtons, StoreTheNumberAndLoadThePlaySceneOnceTheLoadingPanelHasShown) {
  const LevelCase c = GetParam();
  load(kLevelSelection);
  frames(1);
  // Frozen after start, so the scale read after the press is the button's own doing. For levels 2,
  // 7 and 10 it is still 0 then, and the bar can move only because Loading2 starts with the panel
  // and sets the scale back to 1.
  engine.set_time_scale(0);
  auto& handler = get<LevelHandlerImpossible>("Levels");
  (handler.*c.button)();
  EXPECT_EQ(LevelHandlerImpossibleStatics::levelNo1, c.level);
  EXPECT_TRUE(engine.scene()->find_path("Loading")->active_self()) << "the loading panel comes up";
  EXPECT_DOUBLE_EQ(engine.time().time_scale, c.time_scale_after) << "only level 1 resets the time scale";
  EXPECT_EQ(engine.pending_load(), std::nullopt) << "the panel is drawn before the scene goes";
  LoadWatch watch;
  // The fill is noted before each frame, so the first entry is the bar as the panel comes up. The
  // limit of 120 frames ends the loop if the load never happens, and the scene name check below
  // then fails.
  while (engine.scene()->name() == "Rig" && watch.frames < 120) {
    watch.fills.push_back(get<Image>("Loading/Bar").fill());
    frames(1);
    ++watch.frames;
  }
  ASSERT_EQ(engine.scene()->name(), "GamePlay");
  // 0.4 s of frames at 60 per second: the panel is drawn at least 24 times before the load.
  EXPECT_GE(watch.frames, 24);
  EXPECT_LE(watch.frames, 26) << "the load is not held back longer than the panel needs";
  // The bar gains 0.0054 per physics step of 0.02 s. The panel's 0.4 s allow about 20 steps, or
  // roughly 0.1, so asking for 0.05 leaves room for the frame lost to starting.
  EXPECT_GT(watch.fills.back(), watch.fills.front() + 0.05f) << "the bar moves while the panel shows";
  ASSERT_NE(probe(), nullptr);
  EXPECT_EQ(probe()->level, c.level) << "the play scene's objects see the new number when created";
}

// Ten frames are about 0.17 s, well inside the 0.4 s wait, so the second press arrives while the
// first load is still being held back. After 30 more frames the wait is over, and had the later
// choice won, the scene would be "MainMenu".
TEST_F(LevelAndMapMenus, ASecondLevelTapUnderTheLoadingPanelStartsNoSecondLoad) {
  load(kLevelSelection);
  frames(1);
  auto& handler = get<LevelHandlerImpossible>("Levels");
  handler.Level1();
  frames(10);
  handler.BackToMainMenu();
  frames(30);
  EXPECT_EQ(engine.scene()->name(), "GamePlay") << "the first choice is the one loaded";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelButtons,
                         ::testing::Values(LevelCase{&LevelHandlerImpossible::Level1, 1, 1.0},
                                           LevelCase{&LevelHandlerImpossible::Level2, 2, 0.0},
                                           LevelCase{&LevelHandlerImpossible::Level7, 7, 0.0},
                                           LevelCase{&LevelHandlerImpossible::Level10, 10, 0.0}));

// PlayUp changes the scene within one frame, while BackToMainMenu first shows the loading panel as
// the level buttons do. Two frames are too few for its wait and 30, or 0.5 s, are enough. The rig
// is loaded a second time because PlayUp has replaced it.
TEST_F(LevelAndMapMenus, PlayUpAndBackToMainMenuResetTheTimeScaleAndLoadTheirScenes) {
  load(kLevelSelection);
  frames(1);
  engine.set_time_scale(0);
  get<LevelHandlerImpossible>("Levels").PlayUp();
  EXPECT_DOUBLE_EQ(engine.time().time_scale, 1.0);
  frames(1);
  EXPECT_EQ(engine.scene()->name(), "GamePlayTwo");

  load(kLevelSelection);
  frames(1);
  engine.set_time_scale(0);
  get<LevelHandlerImpossible>("Levels").BackToMainMenu();
  EXPECT_TRUE(engine.scene()->find_path("Loading")->active_self());
  EXPECT_DOUBLE_EQ(engine.time().time_scale, 1.0);
  frames(2);
  EXPECT_EQ(engine.scene()->name(), "Rig") << "the loading panel shows first";
  frames(30);
  EXPECT_EQ(engine.scene()->name(), "MainMenu");
  EXPECT_EQ(LevelHandlerImpossibleStatics::levelNo1, 0) << "only the level buttons write the level";
}

// The operation is given by name, so the test goes through the lookup by text and not a direct
// call. `ramp` selects both the component type and the static that should receive the number.
struct MapCase {
  const char* type;
  const char* op;
  int map;
  const char* scene;
  bool ramp;
};

class MapButtons : public LevelAndMapMenus, public ::testing::WithParamInterface<MapCase> {};

TEST_P(MapButtons, RecordTheirNumberThenLoadTheirSelectionSceneInTheNextDelayedCallStep) {
  const MapCase c = GetParam();
  // The picker shares its object with a MapSelection component, and its type name is spliced into
  // the JSON, so the same rig serves both kinds of map.
  load(std::string(R"({"objects": [{"name": "Picker", "components": [{"type": "MapSelection"}, {"type": ")") + c.type +
       R"("}]}]})");
  frames(1);
  engine.set_time_scale(0);  // a 0 s delayed call runs even with time frozen
  // Both branches are cast to Component* because the two pickers are different types, and the
  // conditional operator needs one common type.
  Component* picker = c.ramp ? static_cast<Component*>(&get<RampMapSelection>("Picker"))
                             : static_cast<Component*>(&get<TrackMapSelection>("Picker"));
  ASSERT_TRUE(invoke_operation(*picker, c.op, OpArg{}));
  EXPECT_EQ(c.ramp ? RampMapSelectionStatics::RampMap : TrackMapSelectionStatics::TrackMap, c.map);
  EXPECT_EQ(engine.pending_load(), std::nullopt) << "the load waits for the delayed call";
  EXPECT_DOUBLE_EQ(engine.time().time_scale, 0.0);
  // One frame does everything: the delayed call runs, sets the scale to 1 and requests the scene,
  // which is in place by the frame's end. The number was already recorded at the press, so the new
  // scene's probe can copy it.
  frames(1);
  EXPECT_DOUBLE_EQ(engine.time().time_scale, 1.0);
  ASSERT_EQ(engine.scene()->name(), c.scene);
  ASSERT_NE(probe(), nullptr);
  EXPECT_EQ(c.ramp ? probe()->ramp : probe()->track, c.map) << "the selection scene sees the number";
  EXPECT_EQ(c.ramp ? TrackMapSelectionStatics::TrackMap : RampMapSelectionStatics::RampMap, 0)
      << "the other picker's number is untouched";
}

// Two numbers are taken from each picker, so a handler that always stored the same number would
// fail one of them.
INSTANTIATE_TEST_SUITE_P(Maps, MapButtons,
                         ::testing::Values(MapCase{"RampMapSelection", "Ramp1", 1, "LevelSelectionRamp", true},
                                           MapCase{"RampMapSelection", "Ramp4", 4, "LevelSelectionRamp", true},
                                           MapCase{"TrackMapSelection", "Track2", 2, "LevelSelectionTrack", false},
                                           MapCase{"TrackMapSelection", "Track3", 3, "LevelSelectionTrack", false}));

// The 600 frozen frames are 10 s that must not count. Afterwards 170 frames give 2.83 s and 12
// more make 182 frames, or 3.03 s, so the change has to fall between the two checks.
TEST_F(LevelAndMapMenus, LoadingMovesOnToThePlaySceneThreeSecondsOfGameTimeAfterItStarts) {
  load(R"({"objects": [{"name": "Screen", "components": [{"type": "Loading"}]}]})");
  frames(1);                 // starts
  engine.set_time_scale(0);  // frozen: no progress
  frames(600);
  EXPECT_EQ(engine.scene()->name(), "Rig");
  engine.set_time_scale(1);
  frames(170);  // 2.83 s after the start
  EXPECT_EQ(engine.scene()->name(), "Rig");
  frames(12);
  EXPECT_EQ(engine.scene()->name(), "GamePlay");
}

// The Loading2 component points at its own object, whose Image is the bar to fill.
constexpr const char* kBar = R"({"objects": [{"name": "Bar", "components": [{"type": "UIRect"},
    {"type": "Image", "fill": 0}, {"type": "Loading2", "load": "Bar"}]}]})";

// The fill grows by 0.0054 for each physics step of 0.02 s, whatever the frame rate: 50 steps give
// 0.27, and 185 steps, at 3.70 s, give 0.999. Ten more would make 1.053, which the image holds at
// 1.
TEST_F(LevelAndMapMenus, Loading2ResetsTheTimeScaleAndFillsItsBarByPhysicsStep) {
  engine.set_time_scale(0);
  load(kBar);
  auto& bar = get<Image>("Bar");
  frames(1);  // start: the time scale back to 1; this frame had no game time
  EXPECT_DOUBLE_EQ(engine.time().time_scale, 1.0);
  EXPECT_FLOAT_EQ(bar.fill(), 0.0f);
  frames(50, 0.02);  // 50 physics steps, 1 s
  EXPECT_NEAR(bar.fill(), 0.27f, 1e-4f);
  // Two frames of 0.01 s make up one step between them. The first leaves the bar where it was and
  // the second adds a single 0.0054, which shows that the bar follows steps and not frames.
  frames(1, 0.01);  // half a step: no step yet
  EXPECT_NEAR(bar.fill(), 0.27f, 1e-4f);
  frames(1, 0.01);
  EXPECT_NEAR(bar.fill(), 0.27f + 0.0054f, 1e-4f);
  frames(134, 0.02);  // to 3.70 s of game time in all
  EXPECT_NEAR(bar.fill(), 0.999f, 1e-3f);
  frames(10, 0.02);
  EXPECT_FLOAT_EQ(bar.fill(), 1.0f) << "the image keeps the fill within 0..1";
  EXPECT_EQ(engine.scene()->name(), "Rig") << "it loads nothing itself";
  engine.set_time_scale(0);
  // A value in the middle of the range is set by hand, because a full bar could not show whether
  // it was still growing.
  bar.set_fill(0.5f);
  frames(30, 0.02);
  EXPECT_FLOAT_EQ(bar.fill(), 0.5f) << "no physics steps at time scale 0";
}

TEST_F(LevelAndMapMenus, Loading2WithoutABarWarnsOnceAndDoesNotFail) {
  load(R"({"objects": [{"name": "Bar", "components": [{"type": "Loading2"}]}]})");
  // The frames are one physics step long, so a warning given at each step would be counted many
  // times.
  frames(20, 0.02);
  EXPECT_EQ(warnings("Loading2.load"), 1);
}

// One type-writer label: its text, the interval, then frame times and the text after each.
struct TypeCase {
  const char* name;
  const char* text;
  float interval;
  // Each pair is one frame's length and the whole text expected after it. Time carries over from
  // pair to pair, so the steps only make sense in order.
  std::vector<std::pair<double, std::string>> steps;
};

class TypeWriter : public LevelAndMapMenus, public ::testing::WithParamInterface<TypeCase> {};

// The label begins with "placeholder" to prove that starting replaces its text: with nothing for a
// positive interval, or with the whole text at once for an interval of zero or less, even before
// any time has passed.
TEST_P(TypeWriter, RevealsItsTextByGameTime) {
  const TypeCase& c = GetParam();
  nlohmann::json scene = {
      {"objects",
       {{{"name", "Label"},
         {"components",
          {{{"type", "UIRect"}},
           {{"type", "Text"}, {"text", "placeholder"}},
           {{"type", "TextTypeWritter"}, {"m_text", c.text}, {"m_characterInterval", c.interval}}}}}}}};
  load(scene.dump());
  auto& label = get<Text>("Label");
  auto& writer = get<TextTypeWritter>("Label");
  frames(1, 0.0);  // start; no time yet
  EXPECT_EQ(label.text, c.interval <= 0 ? std::string(c.text) : std::string());
  int i = 0;
  for (const auto& [dt, shown] : c.steps) {
    frames(1, dt);
    EXPECT_EQ(label.text, shown) << "after step " << i;
    EXPECT_EQ(writer.m_partialText, shown) << "after step " << i;
    ++i;
  }
}

// Where the interval is positive, the times are sums of powers of two, which floats add exactly,
// so a character due at 0.25 s appears on that very frame. In ShortFramesGather, 0.125 + 0.0625 is
// still short of 0.25, and the next 0.0625 reaches it and shows "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, TypeWriter,
    ::testing::Values(
        TypeCase{"OneAFrame", "Go!", 0.125f, {{0.125, "G"}, {0.125, "Go"}, {0.125, "Go!"}, {0.125, "Go!"}}},
        TypeCase{"ShortFramesGather",
                 "ab",
                 0.25f,
                 {{0.125, ""}, {0.0625, ""}, {0.0625, "a"}, {0.1875, "a"}, {0.0625, "ab"}}},
        // 0.875 s at 0.25 s a character: three at once, 0.125 s carried to the next frame.
        TypeCase{"LongFrameRevealsSeveral", "Loading", 0.25f, {{0.875, "Loa"}, {0.125, "Load"}, {0.0, "Load"}}},
        TypeCase{"LongFrameStopsAtTheEnd", "Hi", 0.25f, {{5.0, "Hi"}, {1.0, "Hi"}}},
        TypeCase{"EmptyTextClearsTheLabel", "", 0.25f, {{0.5, ""}, {0.5, ""}}},
        TypeCase{"ZeroIntervalShowsAllAtOnce", "Now", 0.0f, {{0.0, "Now"}, {0.1, "Now"}}},
        TypeCase{"NegativeIntervalShowsAllAtOnce", "Now", -1.0f, {{0.1, "Now"}}},
        // U+00E9 is one 16-bit unit, U+1F600 two: the pair shows once both halves are revealed.
        TypeCase{"SixteenBitUnits",
                 "a\xC3\xA9\xF0\x9F\x98\x80!",
                 0.125f,
                 {{0.125, "a"},
                  {0.125, "a\xC3\xA9"},
                  {0.125, "a\xC3\xA9"},
                  {0.125, "a\xC3\xA9\xF0\x9F\x98\x80"},
                  {0.125, "a\xC3\xA9\xF0\x9F\x98\x80!"}}}),
    [](const ::testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

// The first frame spends its 0.25 s on "a", leaving nothing gathered, and the frozen frames add
// nothing. The last four frames bring 1.0 s: "b" and "c" use 0.5 s, and the other 0.5 s stays in
// the counter because there is no character left to spend it on.
TEST_F(LevelAndMapMenus, TypeWriterStandsStillAtTimeScaleZeroAndKeepsGatheringTimeOnceDone) {
  load(R"({"objects": [{"name": "Label", "components": [{"type": "UIRect"}, {"type": "Text"},
      {"type": "TextTypeWritter", "m_text": "abc", "m_characterInterval": 0.25}]}]})");
  auto& writer = get<TextTypeWritter>("Label");
  frames(1, 0.25);  // the start frame's own time counts: "a"
  EXPECT_EQ(writer.m_partialText, "a");
  engine.set_time_scale(0);
  frames(30, 0.25);
  EXPECT_EQ(writer.m_partialText, "a");
  EXPECT_FLOAT_EQ(writer.m_cumulativeDeltaTime, 0.0f);
  engine.set_time_scale(1);
  frames(4, 0.25);
  EXPECT_EQ(writer.m_partialText, "abc");
  EXPECT_FLOAT_EQ(writer.m_cumulativeDeltaTime, 0.5f) << "time gathered after the whole text stays";
}

// The object has no Text to write to, yet the scene loads and runs on. Five frames with a single
// warning show that the lack is reported once and not at every frame.
TEST_F(LevelAndMapMenus, TypeWriterWithoutALabelWarnsWhenCreated) {
  load(R"({"objects": [{"name": "Bare", "components": [{"type": "TextTypeWritter", "m_text": "abc"}]}]})");
  frames(5);
  EXPECT_EQ(warnings("no Text on this object"), 1);
}

glm::quat turn(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }

struct SpinCase {
  const char* name;
  bool x, y, z;
  // Half a second at 60 degrees per second is 30 degrees about each chosen axis, and the factors
  // of a product stand in the order in which the turns are made.
  glm::quat expected;  // after one frame of 0.5 s at 60 degrees per second, from a start turn
};

class Spin : public LevelAndMapMenus, public ::testing::WithParamInterface<SpinCase> {};

// The parent's 45 degrees and the object's own 90 degrees keep the local, parent and world axes
// apart. Turning about the wrong set would then give another rotation in the cases that use x or
// z.
TEST_P(Spin, TurnsAboutEachChosenLocalAxisInTurn) {
  const SpinCase& c = GetParam();
  nlohmann::json scene = {
      {"objects",
       {{{"name", "Parent"},
         {"rotation", {0, 0, 45}},
         {"children",
          {{{"name", "Deco"},
            {"rotation", {0, 90, 0}},
            {"components", {{{"type", "ObjectRotation"}, {"speed", 60}, {"x", c.x}, {"y", c.y}, {"z", c.z}}}}}}}}}}};
  load(scene.dump());
  SceneObject& deco = *engine.scene()->find_path("Parent/Deco");
  // A frame of no length lets the component start without turning, so the next frame's 0.5 s is
  // the whole of the motion measured.
  frames(1, 0.0);
  frames(1, 0.5);
  // The new turns are multiplied on the right of the start turn, which makes them turns about the
  // object's own axes; on the left they would be about its parent's.
  const glm::quat want = turn(90, {0, 1, 0}) * c.expected;
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared: 1 means equal, whichever sign the engine ends up with.
  EXPECT_NEAR(std::abs(glm::dot(deco.local_rotation(), want)), 1.0f, 1e-5f)
      << c.name << ": local rotation is not the start turn followed by the expected turns";
}

INSTANTIATE_TEST_SUITE_P(Axes, Spin,
                         ::testing::Values(SpinCase{"None", false, false, false, glm::quat(1, 0, 0, 0)},
                                           SpinCase{"X", true, false, false, turn(30, {1, 0, 0})},
                                           SpinCase{"Y", false, true, false, turn(30, {0, 1, 0})},
                                           SpinCase{"XZ", true, false, true, turn(30, {1, 0, 0}) * turn(30, {0, 0, 1})},
                                           SpinCase{"XYZ", true, true, true,
                                                    turn(30, {1, 0, 0}) * turn(30, {0, 1, 0}) * turn(30, {0, 0, 1})}),
                         [](const ::testing::TestParamInfo<SpinCase>& info) { return std::string(info.param.name); });

// Three turns of 90 degrees made in the order x, y, z end as a half turn about the diagonal
// between x and z. One turn about the summed axis would be 90 times the root of 3, about 156
// degrees around (1, 1, 1). The dot product of the two is about 0.80, far below the 0.99 limit.
TEST_F(LevelAndMapMenus, SpinAboutAllThreeAxesIsNotOneTurnAboutTheirSum) {
  load(
      R"({"objects": [{"name": "Deco", "components": [{"type": "ObjectRotation", "speed": 60, "x": true, "y": true, "z": true}]}]})");
  frames(1, 0.0);
  frames(1, 1.5);  // 90 degrees about each
  const glm::quat summed = glm::angleAxis(glm::radians(90.0f * std::sqrt(3.0f)), glm::normalize(glm::vec3(1, 1, 1)));
  EXPECT_LT(std::abs(glm::dot(engine.scene()->find_path("Deco")->local_rotation(), summed)), 0.99f);
  engine.set_time_scale(0);
  const glm::quat before = engine.scene()->find_path("Deco")->local_rotation();
  frames(10, 0.5);
  EXPECT_NEAR(std::abs(glm::dot(engine.scene()->find_path("Deco")->local_rotation(), before)), 1.0f, 1e-6f)
      << "no turn without game time";
}

// B is inactive at first, so its start has not run and A is the one published. Activating B lets
// it start on the next frame and take A's place, although A is still there: the last start wins,
// not the order in the scene.
TEST_F(LevelAndMapMenus, ObjectRotationPublishesTheOneThatStartedLast) {
  load(R"({"objects": [{"name": "A", "components": [{"type": "ObjectRotation"}]},
                       {"name": "B", "active": false, "components": [{"type": "ObjectRotation"}]}]})");
  frames(1);
  EXPECT_EQ(ObjectRotationStatics::Instance.get(), &get<ObjectRotation>("A"));
  engine.scene()->find_path("B")->set_active(true);
  frames(1);
  EXPECT_EQ(ObjectRotationStatics::Instance.get(), &get<ObjectRotation>("B"));
}

}  // namespace
}  // namespace mm::test
