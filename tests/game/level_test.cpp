// The level flow, kill score, objective and timer on a small rig: the cases the play scene
// cannot show (missing scene objects, the pop-up without a goal, the helicopter's score
// reaction). The rig's controller is the game's own and carries the pop-up's goal check, as in
// play.
#include <algorithm>
#include <climits>

#include "app/engine_setup.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/physics/physics.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/widgets.hpp"
#include "level/GamePlayHandlerCity.hpp"
#include "objectives/HelicopterCheckpointScore.hpp"
#include "objectives/LevelGoal.hpp"
#include "objectives/Objective.hpp"
#include "objectives/ScoreCount.hpp"
#include "objectives/TimeRequiredScript.hpp"
#include "shop/AddCoins.hpp"
#include "state/LevelHandlerImpossibleStatics.hpp"
#include "test_support.hpp"
#include "transform/VehicleTransformControl.hpp"

namespace mm::test {
namespace {

// `extra` goes at the end of the objects list; `hud` replaces the "GamePanels" object.
std::string rig(
    const std::string& extra = "",
    const std::string& hud = R"({"name": "GamePanels", "children": [{"name": "Score"}, {"name": "Pause"}]})") {
  // Every reference of the controller and the flow is filled, so a warning or error in a test
  // comes from what that test changed. MissionPopup sits on the same object as the
  // VehicleTransformControl, which it needs. The counter's goal is 1000, and the default
  // GamePanels has a child 1, Pause, for LevelClear to hide. `extra` gets its leading comma here,
  // so callers pass plain objects.
  return R"({"objects": [
  {"name": "Rig", "components": [{"type": "VehicleTransformControl", "Robot": "Rig/Robot", "ThirdPesonPlayer": "Rig/Player",
     "Car": "Rig/Car", "Bus": "Rig/Bus", "Hellicopter": "Rig/Heli", "ThirdpersonControl": "Rig/TC",
     "VehicleControl": "Rig/VC", "HelliCopControl": "Rig/HC", "MiniMap": "Rig/Map", "FinishPlayer": "Rig/Finish",
     "MissionAccom": "Rig/Mission"}, {"type": "MissionPopup"}],
   "children": [{"name": "Robot"}, {"name": "Player"}, {"name": "Car", "active": false}, {"name": "Bus", "active": false},
     {"name": "Heli", "active": false}, {"name": "TC"}, {"name": "VC"}, {"name": "HC"}, {"name": "Map"},
     {"name": "Finish", "active": false}, {"name": "Mission", "active": false}]},
  {"name": "Loader", "components": [{"type": "LoadItem", "items": ["Item"]}]}, {"name": "Item", "active": false},
  {"name": "Flow", "components": [{"type": "GamePlayHandlerCity", "pasuePanel": "Pause", "levelCompletePanel": "Done",
     "levelFailPanel": "Fail", "YeahSound": "Yeah", "CheeringSound": "Cheer", "FailSound": "Yeah",
     "Loading": "Loading", "LevelupEffect": "Effect"}]},
  {"name": "Pause", "active": false}, {"name": "Done", "active": false}, {"name": "Fail", "active": false},
  {"name": "Loading", "active": false}, {"name": "Effect", "active": false},
  {"name": "Yeah", "components": [{"type": "AudioSource", "clip": {"kind": "tone"}}]},
  {"name": "Cheer", "components": [{"type": "AudioSource", "clip": {"kind": "tone"}}]},
  {"name": "Counter", "components": [{"type": "Text"}, {"type": "ScoreCount", "RequiredScore": 1000, "CountScore": "Counter"}]},
  )" + hud +
         (extra.empty() ? "" : ",\n" + extra) + "]}";
}

// Loads the rig into a fresh engine for each test. The level number and the score are statics,
// though, and outlive a test: the constructor resets the score, and tests that set the level
// number put it back to 0 themselves.
class Level : public EngineTest {
 protected:
  Level() : store(Store::in_memory()) {
    register_all_types();
    engine.set_store(store.get());
    engine.log().set_echo(false);
    ScoreCountStatics::PlayerScore = 0;  // game-wide: as at the application's start, whatever ran before
  }
  SceneObject& at(const char* path) { return *engine.scene()->find_path(path); }
  // Looks at the hierarchy, so an object below a hidden parent counts as inactive.
  bool active(const char* path) { return at(path).active_in_hierarchy(); }
  // Searches the log from its first line for a part of the text at the given level, so lines
  // written while the scene loaded are found too.
  bool logged(LogLevel level, const std::string& part) {
    return std::any_of(engine.log().begin_since(0), engine.log().end(),
                       [&](const LogLine& l) { return l.level == level && l.text.find(part) != std::string::npos; });
  }
  const std::string& text(const char* path) { return at(path).get_component<Text>()->text; }
  std::unique_ptr<Store> store;
};

TEST_F(Level, PauseWithTheCarButNoSoundContainerWarnsAndStillPausesAndResumes) {
  // The sound container here has another name and is inactive, so the search for an active "All
  // Audio Sources" finds nothing.
  load(rig(R"({"name": "Sources", "active": false, "children": [
      {"name": "S0", "components": [{"type": "AudioSource", "clip": {"kind": "tone"}}]}]})"));
  frames(2);
  // An active car is what makes the pause and resume buttons look for the sound container.
  at("Rig/Car").set_active(true);
  auto& flow = *GamePlayHandlerCity::Instance;
  flow.PasueBtn();
  EXPECT_EQ(engine.time().time_scale, 0.0);
  EXPECT_TRUE(active("Pause"));
  EXPECT_TRUE(logged(LogLevel::Warning, "PasueBtn: the car or bus is active but no active \"All Audio Sources\""));
  flow.ResumeBtn();
  EXPECT_EQ(engine.time().time_scale, 1.0);
  EXPECT_FALSE(active("Pause"));
  EXPECT_TRUE(logged(LogLevel::Warning, "ResumeBtn: the car or bus is active"));
  // The gap is reported as a warning and must not become an error.
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0u);
}

TEST_F(Level, AContainerWithFewerThanSevenSourcesPlaysWhatItHasAndNamesTheGap) {
  // Two children where seven are expected: S0 has a source, Silent has none. Children 2 to 6 do
  // not exist.
  load(rig(R"({"name": "All Audio Sources", "children": [
      {"name": "S0", "components": [{"type": "AudioSource", "clip": {"kind": "tone", "duration": 5}}]},
      {"name": "Silent"}]})"));
  frames(2);
  at("Rig/Bus").set_active(true);
  GamePlayHandlerCity::Instance->ResumeBtn();
  EXPECT_TRUE(at("All Audio Sources/S0").get_component<AudioSource>()->is_playing());
  // Children count from 0. Child 1 is there without a source and child 6 is not there at all; both
  // get the same message, and neither stops S0 from playing.
  EXPECT_TRUE(logged(LogLevel::Warning, "child 1 has no sound source"));
  EXPECT_TRUE(logged(LogLevel::Warning, "child 6 has no sound source"));
}

TEST_F(Level, LevelClearWithoutGamePanelsSkipsThatStepAndStillCompletes) {
  // Two ways to lack a child 1: no GamePanels at all, or one whose only child is child 0.
  for (const std::string hud :
       {R"({"name": "NoPanels"})", R"({"name": "GamePanels", "children": [{"name": "Only"}]})"}) {
    // The first pass raises the counter to 1 in the same store, so it has to go back to 0 for the
    // second.
    store->set_int("count1", 0);
    // The level number picks the key: completing level 1 adds to count1.
    LevelHandlerImpossibleStatics::levelNo1 = 1;
    load(rig("", hud));
    frames(2);
    ScoreCount::Instance->LevelClear();
    EXPECT_TRUE(active("Done")) << hud;
    EXPECT_TRUE(active("Effect")) << hud;
    EXPECT_EQ(store->get_int("count1"), 1) << hud;
    EXPECT_FALSE(active("Rig/Map")) << hud;
    EXPECT_TRUE(logged(LogLevel::Warning, "LevelClear: no active \"GamePanels\" with a child 1")) << hud;
  }
  EXPECT_FALSE(active("GamePanels/Only"));  // the child that is there is hidden
  // The level number is static and would carry over into the next test.
  LevelHandlerImpossibleStatics::levelNo1 = 0;
}

TEST_F(Level, ScorePastTheGoalByManyEventsInOneFrameStartsOneLevelUpAndOnePopUp) {
  load(rig(R"({"name": "E1", "tag": "Enemy"}, {"name": "E2", "tag": "Enemy"})"));
  frames(2);
  // Five steps of 500 between two frames pass the goal of 1000 more than once. The counter sees
  // only the final 2500, and a single pop-up may come of it.
  for (int i = 0; i < 5; ++i) ScoreCountStatics::PlayerScore += 500;
  frames(1);
  EXPECT_EQ(text("Counter"), " 2500/ 1000");
  frames(57);  // 0.95 s after the goal was met
  EXPECT_FALSE(active("Rig/Mission"));
  EXPECT_EQ(engine.scene()->find_all_with_tag("Enemy").size(), 2u);
  // 63 frames after the goal, 1.05 s: the pop-up is up and the enemies that were there are gone.
  frames(6);
  EXPECT_TRUE(active("Rig/Mission"));
  EXPECT_TRUE(engine.scene()->find_all_with_tag("Enemy").empty());
  // Enemies that come after the 1 s mark stay.
  engine.scene()->create_object("Late", nullptr).set_tag("Enemy");
  // Another second takes the pop-up away again.
  frames(60);
  EXPECT_FALSE(active("Rig/Mission"));
  auto& controller = *VehicleTransformControl::Instance;
  EXPECT_FALSE(controller.enabled());  // the goal check is over for this scene
  // Only Late is left, so the removal at the 1 s mark was a single sweep and not a lasting state.
  EXPECT_EQ(engine.scene()->find_all_with_tag("Enemy").size(), 1u);
  // A second goal moment shows nothing again, and the controller's operations still work.
  ScoreCountStatics::PlayerScore += 5000;
  // Three seconds, longer than the whole course of a pop-up, so a second one would have started by
  // now or left its mark.
  frames(180);
  EXPECT_FALSE(active("Rig/Mission"));
  EXPECT_TRUE(active("Rig/Finish"));
  frames(300);
  EXPECT_TRUE(active("Done"));
}

TEST_F(Level, PopUpWaitsWithoutAScoreCount) {
  load(rig("", R"({"name": "GamePanels"})"));
  frames(1);  // started: the counter published itself
  ScoreCount& counter = *at("Counter").get_component<ScoreCount>();
  // Disables the counter and clears the published instance, so the goal check has a score but no
  // goal to compare it with.
  counter.set_enabled(false);
  ScoreCount::Instance.reset();
  ScoreCountStatics::PlayerScore = 5000;
  frames(90);  // 1.5 s: a pop-up started at once would be on screen now
  EXPECT_FALSE(active("Rig/Mission"));
  frames(90);
  EXPECT_TRUE(VehicleTransformControl::Instance->enabled());  // nothing ended the goal check
  // With a goal to reach again, the check that went on waiting starts the pop-up.
  ScoreCount::Instance = &counter;
  // About 1.08 s, just past the delay of one second that begins only now that a goal is known.
  frames(65);
  EXPECT_TRUE(active("Rig/Mission"));
  // The pop-up's own second has passed as well, and the controller is switched off as in the
  // ordinary case.
  frames(60);
  EXPECT_FALSE(active("Rig/Mission"));
  EXPECT_FALSE(VehicleTransformControl::Instance->enabled());
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0u);
}

TEST_F(Level, TheGoalCheckRunsOnlyWhileTheControllerIsEnabledAndThePopUpOutlivesDisabling) {
  load(rig());
  frames(2);
  auto& controller = *VehicleTransformControl::Instance;
  // The goal check hangs on the controller's enabled state, not on MissionPopup's own.
  controller.set_enabled(false);
  ScoreCountStatics::PlayerScore = 5000;
  frames(150);  // 2.5 s: a pop-up started at the goal would have come and gone
  EXPECT_FALSE(active("Rig/Mission"));
  controller.set_enabled(true);
  frames(1);  // the check, back on, starts the pop-up now
  frames(30);
  controller.set_enabled(false);  // ends the check, not the pop-up it started
  // 58 frames since the check came back on, just under the 1 s delay.
  frames(27);
  EXPECT_FALSE(active("Rig/Mission"));
  // 64 frames now. The delay ran on although the controller was disabled after 31 of them.
  frames(6);
  EXPECT_TRUE(active("Rig/Mission"));
  frames(60);
  EXPECT_FALSE(active("Rig/Mission"));
  controller.set_enabled(true);  // once started, never again in this scene
  frames(120);
  EXPECT_FALSE(active("Rig/Mission"));
}

TEST_F(Level, AGoalCheckWithNoControllerOnItsObjectSaysSoAndLeavesThePopUpToTheRealOne) {
  // A second MissionPopup on an object without a controller, next to the proper one on Rig.
  load(rig(R"({"name": "Stray", "components": [{"type": "MissionPopup"}]})"));
  frames(2);
  EXPECT_TRUE(logged(LogLevel::Error, "Stray: MissionPopup needs a VehicleTransformControl on its object"));
  // Exactly one error: the stray reports itself once and not on every frame. The count is checked
  // again at the end.
  EXPECT_EQ(engine.log().count(LogLevel::Error), 1u);
  ScoreCountStatics::PlayerScore = 5000;
  // 1.5 s falls between the pop-up's appearance at about 1 s and its end at about 2 s.
  frames(90);
  EXPECT_TRUE(active("Rig/Mission"));
  frames(60);
  EXPECT_FALSE(active("Rig/Mission"));
  EXPECT_EQ(engine.log().count(LogLevel::Error), 1u);
}

TEST_F(Level, TheLevelSetUpAndTheCounterEachResetAScoreLeftFromBefore) {
  // The rig has a counter and no set-up; this scene a set-up and no counter.
  const std::string setup_alone = R"({"objects": [{"name": "Setup", "components": [{"type": "LoadLevel",
      "CityEnvironment": "City", "level1": "City", "level2": "City", "level3": "City", "level4": "City",
      "level5": "City", "level6": "City", "level7": "City", "level8": "City", "level9": "City",
      "level10": "City"}]}, {"name": "City", "active": false}]})";
  // Each scene holds one of the two components that reset the score, so neither can hide a failure
  // of the other.
  for (const std::string& scene : {rig(), setup_alone}) {
    // Set before the load, since the reset belongs to the start of the scene.
    ScoreCountStatics::PlayerScore = 1500;
    load(scene);
    frames(1);
    EXPECT_EQ(ScoreCountStatics::PlayerScore, 0) << scene;
  }
}

TEST_F(Level, ObjectiveAcceptedBeforeItsTextShowsIsGoneAndNeverWritesTheLabel) {
  load(rig(R"({"name": "Goal", "components": [{"type": "Text", "text": "unset"}]},
      {"name": "Setup", "components": [{"type": "LoadLevel", "CityEnvironment": "Setup", "level1": "Setup", "level2": "Setup",
         "level3": "Setup", "level4": "Setup", "level5": "Setup", "level6": "Setup", "level7": "Setup",
         "level8": "Setup", "level9": "Setup", "level10": "Setup"}]},
      {"name": "Panel", "components": [{"type": "Objective", "requiredPoints": "Goal"}]})"));
  // Half a second, before the objective has written its text.
  frames(30);
  engine.scene()->find("Panel")->get_component<Objective>()->Accept();
  // Accepting hands over the controls at once, without waiting for the text.
  EXPECT_TRUE(active("Rig/TC"));
  // Two more seconds, so that a text still on its way would have reached the label.
  frames(120);
  EXPECT_EQ(engine.scene()->find("Panel"), nullptr);
  EXPECT_EQ(text("Goal"), "unset");
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0u);
}

TEST_F(Level, TimerWithoutALabelCountsUnseenAndANegativeStartShowsFromZero) {
  // The clock has no "Timer" tag, so the script finds no label. It still has to publish itself and
  // count.
  load(rig(R"({"name": "Clock", "components": [{"type": "TimeRequiredScript", "totalTime": 65}]})"));
  frames(30);
  auto& unseen = *TimeRequiredScript::instance;
  EXPECT_FALSE(unseen.timerLabel);
  EXPECT_EQ(unseen.minutes, 1);
  EXPECT_EQ(unseen.seconds, 5);  // 65 s + half a second
  EXPECT_TRUE(logged(LogLevel::Warning, "no active object tagged \"Timer\""));

  // The same script with a label this time, starting one second below zero.
  load(rig(R"({"name": "Clock", "tag": "Timer", "components": [{"type": "Text", "text": "--"},
                 {"type": "TimeRequiredScript", "totalTime": -1}]})"));
  // The time stands at -0.5 s: the label keeps its old text instead of showing a negative time.
  frames(30);
  EXPECT_EQ(text("Clock"), "--");
  // 70 frames in all bring it to about 0.17 s, which shows as 0:00.
  frames(40);
  EXPECT_EQ(text("Clock"), "0:00");
  // The label format on its own: minutes unpadded, seconds two digits.
  EXPECT_EQ(TimeRequiredScript::label_text(62, 5), "62:05");
  EXPECT_EQ(TimeRequiredScript::label_text(0, 59), "0:59");
}

TEST_F(Level, ATimerBeyondAnIntsSecondsShowsTheLargestTimeItCanAndNotANegativeOne) {
  // 1e30 seconds do not fit an int, so the conversion has to be limited beforehand; out of range
  // it would be undefined.
  load(rig(R"({"name": "Clock", "tag": "Timer", "components": [{"type": "Text", "text": "--"},
                 {"type": "TimeRequiredScript", "totalTime": 1e30}]})"));
  frames(2);
  auto& timer = *TimeRequiredScript::instance;
  // The limit is INT_MAX seconds. For a 32-bit int that is 35791394 minutes and 7 seconds.
  EXPECT_EQ(timer.minutes, INT_MAX / 60);
  EXPECT_EQ(timer.seconds, INT_MAX % 60);
  EXPECT_EQ(text("Clock"), TimeRequiredScript::label_text(INT_MAX / 60, INT_MAX % 60));
}

TEST_F(Level, TheRewardIsPaidFromTheLastAdderAfterAPickupDestroyedIt) {
  // The pickup starts after the level's reward adder, so it is the one whose key and amount
  // the level-complete buttons pay, and it is collected before they are pressed.
  load(rig(R"({"name": "Reward", "components": [{"type": "AddCoins", "AddTo": "Coins", "amount": 100}]},
      {"name": "Coin", "components": [{"type": "AddCoins", "AddTo": "Gems", "amount": 25, "OnTrigger": true, "enabled": false}]},
      {"name": "Finger", "components": [{"type": "SphereCollider", "isTrigger": true}]})"));
  frames(2);
  // Coin was loaded disabled, so it starts only now, after Reward, and becomes the last adder to
  // start.
  at("Coin").get_component<AddCoins>()->set_enabled(true);
  frames(1);
  // Calls the handler directly instead of moving bodies into contact. The pickup pays its 25 Gems
  // and is destroyed by the end of the frame.
  at("Coin").get_component<AddCoins>()->on_trigger_enter(*at("Finger").get_component<Collider>());
  frames(1);
  EXPECT_EQ(engine.scene()->find("Coin"), nullptr);
  EXPECT_FALSE(AddCoins::Instance) << "the published adder is gone with its object";
  EXPECT_FLOAT_EQ(store->get_float("Gems"), 25.0f);
  auto& flow = *GamePlayHandlerCity::Instance;
  flow.LevelComplete();
  // Pays from the kept key and amount, not from the destroyed object: 25 + 25 = 50 Gems.
  flow.LevelCompleteHomeButton();
  EXPECT_FLOAT_EQ(store->get_float("Gems"), 50.0f);
  // Reward's key stays at 0: the adder that started last replaced it as the source of the level's
  // reward.
  EXPECT_FLOAT_EQ(store->get_float("Coins"), 0.0f);
  EXPECT_EQ(engine.pending_load(), std::optional<std::string>("MainMenu")) << "the button went on to the scene change";
  flow.NextLevel();
  flow.LevelCompleteRestartButton();
  // The two calls above pay 25 each, from 50 to 100.
  EXPECT_FLOAT_EQ(store->get_float("Gems"), 100.0f);
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0u);
}

TEST_F(Level, WithNoAdderEverStartedTheButtonsSaySoAndStillLeave) {
  load(rig());
  frames(2);
  // InstanceReward is static, so an adder from an earlier test could still be in it.
  AddCoins::InstanceReward.reset();  // as at program start, before any adder
  GamePlayHandlerCity::Instance->LevelCompleteRestartButton();
  EXPECT_TRUE(logged(LogLevel::Error, "level reward: no coin adder (AddCoins) has started"));
  EXPECT_TRUE(active("Loading"));
  // With nothing to pay, the button reports an error but must still show the loading screen and
  // ask for the scene, or the player would be stuck on the panel.
  EXPECT_EQ(engine.pending_load(), std::optional<std::string>("GamePlay"));
}

TEST_F(Level, HelicopterScoresOnlyOnCheckPointVolumes) {
  load(rig(R"({"name": "Heli", "components": [{"type": "HelicopterCheckpointScore"}]},
      {"name": "Gate", "tag": "CheckPoint", "components": [{"type": "BoxCollider", "isTrigger": true}]},
      {"name": "Flag", "tag": "Checkpoint", "components": [{"type": "BoxCollider", "isTrigger": true}]})"));
  frames(2);
  auto& score = *engine.scene()->find("Heli")->get_component<HelicopterCheckpointScore>();
  // Gate and Flag differ only in the case of one letter of their tag, "CheckPoint" against
  // "Checkpoint". The comparison is exact, so Flag scores nothing.
  score.on_trigger_enter(*engine.scene()->find("Flag")->get_component<Collider>());
  EXPECT_EQ(ScoreCountStatics::PlayerScore, 0);
  score.on_trigger_enter(*engine.scene()->find("Gate")->get_component<Collider>());
  EXPECT_EQ(ScoreCountStatics::PlayerScore, 500);
  EXPECT_TRUE(logged(LogLevel::Info, "Score 500 Plus"));
  // Destruction takes effect by the end of the frame; Gate goes after scoring, and Flag stays.
  frames(1);
  EXPECT_EQ(engine.scene()->find("Gate"), nullptr);
  EXPECT_NE(engine.scene()->find("Flag"), nullptr);
}

TEST_F(Level, TheShownLevelsGoalIsTheCountersGoalWhicheverStartsFirst) {
  // A goal other than the counter's own 1000, so the label shows which of the two was used.
  const std::string goal = R"({"name": "Goal", "components": [{"type": "LevelGoal", "RequiredScore": 2500}]})";
  // A set-up that shows level 1, a root that carries the goal.
  const std::string setup = R"({"name": "Setup", "components": [{"type": "LoadLevel", "CityEnvironment": "City",
      "level1": "Root", "level2": "City", "level3": "City", "level4": "City", "level5": "City", "level6": "City",
      "level7": "City", "level8": "City", "level9": "City", "level10": "City"}]}, {"name": "City", "active": false},
      {"name": "Root", "active": false, "children": [{"name": "Goal", "components": [{"type": "LevelGoal",
         "RequiredScore": 2500}]}]})";
  struct Case {
    const char* name;
    std::string scene;
    int level;
    int goal;
  };
  std::string before = rig();
  // The first '[' in the rig's text opens the objects list, so this puts Goal ahead of every other
  // object, the counter included.
  before.insert(before.find('[') + 1, goal + ",");
  const Case cases[] = {
      {"the goal starts before the counter", before, 0, 2500},
      {"the goal starts after the counter", rig(goal), 0, 2500},
      {"the set-up shows the goal's root", rig(setup), 1, 2500},
      {"the goal's root is another level's", rig(setup), 2, 1000},
  };
  // The first two cases have no level set-up, so the order in the list alone decides who starts
  // first. In the third, level 1 activates Root and with it the goal of 2500. In the fourth, level
  // 2 shows City, Root stays inactive, and the counter keeps its 1000.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to be set before the load, because the set-up chooses the root to show when it starts.
    LevelHandlerImpossibleStatics::levelNo1 = c.level;
    load(c.scene);
    frames(1);  // the counter shows the level's goal from the first frame
    ASSERT_NE(ScoreCount::Instance.get(), nullptr);
    EXPECT_EQ(ScoreCount::Instance->RequiredScore, c.goal);
    // The label is checked as well as the field: a goal that arrived after the first drawing would
    // leave the old number on screen.
    EXPECT_EQ(text("Counter"), " 0/ " + std::to_string(c.goal));
  }
  LevelHandlerImpossibleStatics::levelNo1 = 0;
}

}  // namespace
}  // namespace mm::test
