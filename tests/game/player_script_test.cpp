// The player's triggers and checkpoints on a small rig: coins, the finish timeline, the ground,
// hurdles and obstacles, the respawn pose, the retry's credits and the helicopter course's
// checkpoints. The player body is named "BoyPlayer", as the finish and the ground look it up.
#include <filesystem>

#include <unistd.h>

#include "app/engine_setup.hpp"
#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/kits/helicopter/checkpoint_course.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/renderer.hpp"
#include "engine/store/store.hpp"
#include "objectives/Checkpoint.hpp"
#include "objectives/PlayerScript.hpp"
#include "test_support.hpp"
#include "play_setup.hpp"

namespace mm::test {
namespace {

// Goes into the components list of the player in rig(). Each value is the name of an object that
// rig() creates, so a rename there must be repeated here; the exception is "Spark", which names
// the template the fixture adds to its content.
constexpr const char* kPlayerScript = R"({"type": "PlayerScript", "myPlayerPos": "Spawn", "coinSound": "CoinSound",
  "chkpointSound": "CheckSound", "Fireworks": "Fireworks", "DollarEffect": "Spark", "FinishCam": "FinishCam",
  "SwitchCam": "PlayCam", "TouchControls": "Controls", "FinishPlayer": "FinishPlayer", "Boy": "Boy", "Girl": "Girl"})";

// `extra` goes at the end of the objects list; the player stands at `player` (x y z).
std::string rig(const std::string& extra = "", const std::string& player = "[0, 1, 0]") {
  // The raw strings are joined into one JSON document, so `extra` must hold complete objects
  // separated by commas, with none at either end: the joining comma is added here, and only when
  // `extra` is not empty. Boy starts active and Girl inactive, which makes BoyFigure the expected
  // finish figure unless a test changes them.
  return std::string(R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
  {"name": "BoyPlayer", "tag": "Player", "position": )") +
         player + R"(, "components": [
     {"type": "Rigidbody", "mass": 70, "freezeRotation": false}, {"type": "CapsuleCollider", "radius": 0.4, "height": 2},
     )" + kPlayerScript +
         R"(]},
  {"name": "Spawn", "position": [5, 1, 7], "rotation": [0, 90, 0]},
  {"name": "CoinSound", "components": [{"type": "AudioSource", "clip": {"kind": "tone"}}]},
  {"name": "CheckSound", "components": [{"type": "AudioSource", "clip": {"kind": "tone"}}]},
  {"name": "Fireworks", "active": false}, {"name": "FinishCam", "active": false}, {"name": "PlayCam"},
  {"name": "Controls"},
  {"name": "FinishPlayer", "children": [{"name": "BoyFigure", "active": false}, {"name": "GirlFigure", "active": false}]},
  {"name": "Boy"}, {"name": "Girl", "active": false}, {"name": "bicycle_body"}, {"name": "wheels"})" +
         (extra.empty() ? "" : ",\n" + extra) + "]}";
}

// A trigger volume with that tag, far from the player unless placed.
std::string volume(const std::string& name, const std::string& tag, const std::string& at = "[40, 1, 40]") {
  // The default place is about 57 m from a player at the origin, so the 1 m box never overlaps it
  // by itself and a test decides the moment by calling enter().
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": )" + at +
         R"(, "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]}]})";
}

// Tests reach the player's handlers in two ways: by real overlaps, placing bodies and running
// frames, or directly through enter() and collide(), whose effects can be checked without a
// physics step. The results are read back from the scene, the log, the audio backend's call list,
// the store and the PlayerScriptStatics flags.
class Triggers : public EngineTest {
 protected:
  Triggers() : store(Store::in_memory()) {
    register_all_types();
    install_test_systems(engine, "triggers");
    engine.set_store(store.get());
    engine.log().set_echo(false);
    // Game-wide: as at the application's start, whatever ran before.
    PlayerScriptStatics::isChkPoint = false;
    // These statics outlive a scene and a test. A flag left raised by an earlier test would turn
    // the next start into a restore, which moves the player and clears a stored count.
    PlayerScriptStatics::isStart = false;
    PlayerScriptStatics::Pos = glm::vec3(0.0f);
    PlayerScriptStatics::Rot = glm::quat(1, 0, 0, 0);
    std::string error;
    // The tag is what sparks() counts by, so each copy made of this template adds one to it.
    content.add_template("Spark", nlohmann::json::parse(R"({"name": "Spark", "tag": "Dollar"})"), &error);
  }
  // The path must exist, as the result is dereferenced at once. Inactive objects are found too,
  // which the checks on collected coins and hidden figures depend on.
  SceneObject& at(const char* path) { return *engine.scene()->find_path(path); }
  bool active(const char* path) { return at(path).active_in_hierarchy(); }
  PlayerScript& player() { return get<PlayerScript>("BoyPlayer"); }
  Rigidbody& body() { return get<Rigidbody>("BoyPlayer"); }
  PhysicsWorld& world() { return engine.system<PhysicsSystem>()->world(); }
  // Compares the whole text of a line, so a longer line that merely contains `line` is not
  // counted.
  int count(const std::string& line) {
    int n = 0;
    for (auto it = engine.log().begin_since(log_from); it != engine.log().end(); ++it) n += it->text == line;
    return n;
  }
  // Counts over the whole call list, not since the last question, so an unchanged number later in
  // a test means that no further sound was started.
  int starts(const std::string& source) {
    int n = 0;
    for (const std::string& l : engine.system<AudioSystem>()->backend_as<NullAudioBackend>()->call_lines())
      n += l == "start " + source;
    return n;
  }
  std::size_t sparks() { return engine.scene()->find_all_with_tag("Dollar").size(); }
  void enter(const char* path) { player().on_trigger_enter(*at(path).get_component<Collider>()); }
  // Only the collider and the other object are filled in; the remaining contact data keeps its
  // defaults.
  void collide(const char* path) {
    Collision c;
    c.collider = at(path).get_component<Collider>();
    c.other = &at(path);
    player().on_collision_enter(c);
  }
  std::unique_ptr<Store> store;
  std::uint64_t log_from = 0;  // count() reads the lines from this serial on
};

TEST_F(Triggers, TwoCoinsEnteredInOneFrameGiveTwoSoundsTwoEffectsAndAreBothGone) {
  // Both coins overlap the player where it stands: the same physics step reports them.
  load(rig(volume("Coin1", "Coin", "[0, 1, 0.2]") + ",\n" + volume("Coin2", "Coin", "[0.2, 1, 0]")));
  // Nothing has been picked up after this first frame, so both sounds counted below come from the
  // next two.
  frames(1);
  ASSERT_EQ(starts("CoinSound"), 0);
  frames(2);
  EXPECT_EQ(starts("CoinSound"), 2);
  EXPECT_EQ(sparks(), 2u);
  for (const char* coin : {"Coin1", "Coin2"}) EXPECT_FALSE(at(coin).active_self()) << coin;
  // The copies stand where the player stood, and stay.
  for (SceneObject* spark : engine.scene()->find_all_with_tag("Dollar"))
    EXPECT_NEAR(glm::distance(spark->position(), at("BoyPlayer").position()), 0.0f, 0.05f);
  // The player still stands where the coins were, so a coin that kept triggering would raise the
  // count during these frames.
  frames(120);
  EXPECT_EQ(sparks(), 2u);
  EXPECT_EQ(starts("CoinSound"), 2) << "a deactivated coin is not picked up again";
}

TEST_F(Triggers, FinishLineTimelineAtZeroPointSevenOnePointTwoAndSevenSeconds) {
  load(rig(volume("Finish", "FinishLine")));
  frames(2);
  // Set after the first frames, so the player's start was a fresh one, and raised so that its
  // lowering at 7 s can be seen at all.
  PlayerScriptStatics::isChkPoint = true;  // raised by an earlier hurdle
  const double t0 = engine.time().time;
  enter("Finish");
  // Runs whole frames until `t` seconds have passed since t0, so it may overshoot by up to a
  // frame: with frames of 1/60 s, until(0.68) stops after 41 of them, at about 0.683 s, still
  // short of 0.7. The small margin keeps rounding in the summed time from costing an extra frame.
  auto until = [&](double t) {
    while (engine.time().time - t0 < t - 1e-9) frames(1);
  };
  // t = 0: controls off, fireworks on, rotation frozen; the body still moves.
  EXPECT_FALSE(active("Controls"));
  EXPECT_TRUE(active("Fireworks"));
  EXPECT_TRUE(body().freezeRotation);
  // Asks the physics body as well as the component, since the freeze has an effect only once it
  // has reached the simulation.
  EXPECT_TRUE(world().freeze_rotation(at("BoyPlayer").get_component<Collider>()->body()));
  EXPECT_FALSE(body().isKinematic());
  until(0.68);
  EXPECT_FALSE(body().isKinematic()) << "not before 0.7 s";
  until(0.72);
  EXPECT_TRUE(body().isKinematic()) << "FinishDone at 0.7 s";
  EXPECT_TRUE(active("PlayCam"));
  until(1.18);
  EXPECT_FALSE(active("FinishCam")) << "not before 1.2 s";
  until(1.22);
  EXPECT_TRUE(active("FinishCam"));
  EXPECT_FALSE(active("PlayCam"));
  EXPECT_TRUE(active("FinishPlayer/BoyFigure"));
  EXPECT_FALSE(active("FinishPlayer/GirlFigure"));
  EXPECT_FALSE(active("bicycle_body"));
  EXPECT_FALSE(active("wheels"));
  EXPECT_EQ(count("Player1 Finish"), 1);
  until(6.98);
  EXPECT_TRUE(PlayerScriptStatics::isChkPoint) << "the restore flag stays raised until 7 s";
  until(7.02);
  EXPECT_FALSE(PlayerScriptStatics::isChkPoint);
}

TEST_F(Triggers, FinishFigureFollowsWhichOfBoyAndGirlIsActive) {
  // `hidden` tells whether the bicycle's body and wheels must be gone. With both figures active
  // the boy wins; with neither, no figure appears, no line is logged and the bicycle stays.
  struct Case {
    bool boy, girl;
    const char* line;  // "" for none
    bool boy_fig, girl_fig, hidden;
  };
  for (const Case& c :
       {Case{true, true, "Player1 Finish", true, false, true}, Case{false, true, "Player2 Finish", false, true, true},
        Case{false, false, "", false, false, false}}) {
    load(rig());
    frames(1);
    at("Boy").set_active(c.boy);
    at("Girl").set_active(c.girl);
    // Called directly, which skips the 1.2 s wait of the finish timeline.
    player().FinishCamActive();
    SCOPED_TRACE(c.line);
    EXPECT_EQ(active("FinishPlayer/BoyFigure"), c.boy_fig);
    EXPECT_EQ(active("FinishPlayer/GirlFigure"), c.girl_fig);
    EXPECT_EQ(active("bicycle_body"), !c.hidden);
    EXPECT_EQ(active("wheels"), !c.hidden);
    EXPECT_TRUE(active("FinishCam")) << "the cameras switch in every case";
    EXPECT_FALSE(active("PlayCam"));
    if (*c.line) EXPECT_EQ(count(c.line), 1);
    else EXPECT_EQ(count("Player1 Finish") + count("Player2 Finish"), 0);
    // The log carries on across loads, so the window moves past this case's lines. Without this
    // the last case, which expects no finish line, would count the two logged before it.
    log_from = engine.log().next_serial();
  }
}

TEST_F(Triggers, GroundStopsTheBodyTakesTheControlsAndRaisesTheRestoreFlag) {
  load(rig(volume("Floor2", "Ground")));
  frames(2);
  enter("Floor2");
  EXPECT_TRUE(PlayerScriptStatics::isChkPoint);
  EXPECT_TRUE(body().isKinematic());
  EXPECT_FALSE(active("Controls"));
}

TEST_F(Triggers, CheckpointDisappearsStopsTriggeringAndIsPassedOnce) {
  load(rig(R"({"name": "Gate", "tag": "Checkpoint", "position": [0, 1, 3], "components": [
      {"type": "Renderer", "mesh": {"shape": "box"}}, {"type": "BoxCollider", "isTrigger": true}],
      "children": [{"name": "Post", "components": [{"type": "Renderer", "mesh": {"shape": "box"}}]}]})"));
  frames(2);
  // A real overlap instead of a call to enter(): the later checks need physics itself to stop
  // reporting the disabled collider.
  at("BoyPlayer").set_position({0, 1, 3});  // walks into it
  frames(3);
  EXPECT_EQ(starts("CheckSound"), 1);
  EXPECT_TRUE(PlayerScriptStatics::isStart);
  EXPECT_EQ(player().TempLoc.get(), &at("Gate"));
  EXPECT_FALSE(at("Gate").get_component<Renderer>()->enabled());
  EXPECT_FALSE(at("Gate/Post").get_component<Renderer>()->enabled());
  EXPECT_FALSE(at("Gate").get_component<Collider>()->enabled());
  EXPECT_TRUE(at("Gate").active_self()) << "the object itself stays";
  // Leaves and comes back, because only a new overlap could trigger a second time.
  at("BoyPlayer").set_position({0, 1, 0});
  frames(3);
  at("BoyPlayer").set_position({0, 1, 3});
  frames(3);
  EXPECT_EQ(starts("CheckSound"), 1) << "a passed checkpoint no longer triggers";
}

TEST_F(Triggers, EveryHurdleContactPushesForwardAndHitTakesTheControls) {
  load(rig(R"({"name": "Hurdle", "tag": "Hurdle", "position": [30, 0.5, 30], "components": [{"type": "BoxCollider"}]},
      {"name": "Wall", "tag": "Hit", "position": [-30, 0.5, 30], "components": [{"type": "BoxCollider"}]})"));
  frames(30);                                                                             // settles on the floor
  at("BoyPlayer").set_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));  // facing +x
  frames(2);
  // Facing +x, the forward push shows up in the x velocity alone, so the difference from this
  // reading is its gain.
  const float speed0 = body().velocity().x;
  collide("Hurdle");
  EXPECT_TRUE(PlayerScriptStatics::isChkPoint);
  EXPECT_EQ(count("Force Lg Gai"), 1);
  frames(2);
  const float speed1 = body().velocity().x;
  // 500 N over one 0.02 s step on 70 kg: about 0.14 m/s, less what friction takes.
  EXPECT_GT(speed1 - speed0, 0.05f);
  // An impulse of 500 on 70 kg would give about 7.1 m/s, far above this bound.
  EXPECT_LT(speed1 - speed0, 0.15f) << "a force over one step, not an impulse";
  collide("Hurdle");
  EXPECT_EQ(count("Force Lg Gai"), 2) << "each contact pushes again";
  EXPECT_TRUE(active("Controls"));
  // Lowered again so that the next check shows the wall raising the flag itself, not the hurdle
  // before it.
  PlayerScriptStatics::isChkPoint = false;
  collide("Wall");
  EXPECT_TRUE(PlayerScriptStatics::isChkPoint);
  EXPECT_FALSE(active("Controls"));
}

TEST_F(Triggers, FreshStartTakesTheMarkersPoseAndARestoreStartPutsThePlayerThere) {
  load(rig());
  frames(1);
  EXPECT_EQ(PlayerScriptStatics::Pos, glm::vec3(5, 1, 7));
  EXPECT_NEAR(glm::degrees(glm::eulerAngles(PlayerScriptStatics::Rot).y), 90.0f, 0.01f);
  EXPECT_EQ(PlayerScriptStatics::tempPos.get(), &at("Spawn"));
  EXPECT_EQ(PlayerScriptStatics::Instance.get(), &player());
  EXPECT_NEAR(at("BoyPlayer").position().x, 0.0f, 0.01f) << "a fresh start does not move the player";

  // A count above zero, so that the restore start's reset to 0 is visible.
  store->set_int("dimond", 7);
  // Must be raised before the first frame of the new scene, when the player's start reads it. The
  // statics still hold the pose taken from the first scene, (5, 1, 7).
  PlayerScriptStatics::isChkPoint = true;
  load(rig("", "[-9, 1, -9]"));
  at("Spawn").set_position({50, 1, 50});  // moved before the start: the pose is not taken again
  frames(1);
  EXPECT_NEAR(glm::distance(at("BoyPlayer").position(), glm::vec3(5, 1, 7)), 0.0f, 0.05f);
  EXPECT_NEAR(glm::dot(at("BoyPlayer").rotation(), PlayerScriptStatics::Rot), 1.0f, 1e-4f);
  EXPECT_EQ(PlayerScriptStatics::Pos, glm::vec3(5, 1, 7));
  EXPECT_EQ(store->get_int("dimond"), 0);
}

TEST_F(Triggers, RetryForCheckpointWithoutCreditsChangesAndLoadsNothing) {
  // The case 0 leaves "star" unwritten, so it also covers a store without that key; it has to come
  // first, before -2 is stored.
  for (int stars : {0, -2}) {
    load(rig());
    frames(1);
    if (stars != 0) store->set_int("star", stars);
    PlayerScriptStatics::isChkPoint = true;
    player().RetryForCheckpoint();
    EXPECT_FALSE(engine.pending_load().has_value()) << stars;
    EXPECT_EQ(store->get_int("star"), stars);
    EXPECT_TRUE(PlayerScriptStatics::isChkPoint) << "the flag is not touched without credits";
    // Gives a wrongly requested load time to happen; the scene's name would then differ.
    frames(2);
    EXPECT_EQ(engine.scene()->name(), "Test");
  }
}

TEST_F(Triggers, RetryForCheckpointSpendsAStarAndLowersTheFlagOnlyBeforeAnyCheckpoint) {
  struct Case {
    bool passed;
    bool flag_after;
  };
  // With no checkpoint passed the flag is lowered, so the next start is a fresh one; with one
  // passed it stays up and the next start restores the pose.
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    load(rig());
    frames(1);
    // Written anew in each round, as the retry before it has spent one.
    store->set_int("star", 2);
    PlayerScriptStatics::isStart = c.passed;
    PlayerScriptStatics::isChkPoint = true;
    player().RetryForCheckpoint();
    EXPECT_EQ(store->get_int("star"), 1);
    EXPECT_EQ(PlayerScriptStatics::isChkPoint, c.flag_after) << c.passed;
  }
}

TEST_F(Triggers, CheckpointLogsActivateForAnyColliderAndMovesTheCourseOn) {
  // CP0 and CP1 belong to the Guide's course, while Lone has the same component but is in no
  // course.
  load(R"({"objects": [
    {"name": "Course", "children": [
      {"name": "CP0", "tag": "CheckPoint", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Checkpoint"}]},
      {"name": "CP1", "tag": "CheckPoint", "position": [0, 0, 20], "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Checkpoint"}]}]},
    {"name": "Guide", "components": [{"type": "CheckpointCourse", "checkpoints": ["Course/CP0", "Course/CP1"]}]},
    {"name": "Lone", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Checkpoint"}]},
    {"name": "Scenery", "components": [{"type": "BoxCollider"}]}]})");
  // Lets the course start, with CP0 as its current checkpoint.
  frames(1);
  auto& course = get<CheckpointCourse>("Guide");
  ASSERT_EQ(course.current(), 0u);
  // Static scenery without a body: the kit's own checkpoint would ignore it; this one does not.
  get<Checkpoint>("Course/CP0").on_trigger_enter(*at("Scenery").get_component<Collider>());
  EXPECT_EQ(count("Activate"), 1);
  EXPECT_EQ(course.current(), 1u);
  EXPECT_FALSE(active("Course/CP0"));
  EXPECT_TRUE(active("Course/CP1"));
  // No listener: the line, and nothing more.
  get<Checkpoint>("Lone").on_trigger_enter(*at("Scenery").get_component<Collider>());
  EXPECT_EQ(count("Activate"), 2);
  // Still 1: a checkpoint outside the course does not move it on.
  EXPECT_EQ(course.current(), 1u);
}

}  // namespace
}  // namespace mm::test
