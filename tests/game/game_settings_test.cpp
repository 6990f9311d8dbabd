// The settings panel's behaviour on a small rig: what a fresh store means, stored settings
// shown and applied at start, and each change written and applied at once.
#include "app/engine_setup.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/render_system.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/widgets.hpp"
#include "menus/GameSettings.hpp"
#include "state/keys.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

// The widgets begin away from what a fresh store means: the slider at 0.3 and the toggle off,
// against 1.0 and on. A passing test therefore shows that GameSettings set them. The quality
// number indexes both lists, so 1 means scale 0.75 and 20 particles. The component sits on the
// root, not on the panel, because an object that hid itself could not go on watching the slider.
constexpr const char* kRig = R"({"objects": [
  {"name": "Settings", "components": [{"type": "GameSettings", "panel": "Settings/Panel",
     "volumeSlider": "Settings/Panel/Volume", "musicToggle": "Settings/Panel/Music",
     "qualityLabel": "Settings/Panel/Quality", "resolutionScales": [0.5, 0.75, 1], "particleCounts": [10, 20, 30]}],
   "children": [{"name": "Panel", "children": [
     {"name": "Volume", "components": [{"type": "Slider", "value": 0.3}]},
     {"name": "Music", "components": [{"type": "Toggle", "isOn": false, "checkmark": "Settings/Panel/Music/Check",
        "onChanged": [{"target": "Settings", "call": "GameSettings.MusicChanged"}]}],
      "children": [{"name": "Check"}]},
     {"name": "Quality", "components": [{"type": "Text"}]}]}]}]})";

// Store and systems belong to the fixture, not to the scene, so what a test writes or sets before
// start() is still there when the rig loads.
class GameSettingsTest : public EngineTest {
 protected:
  // The types must be registered before the first load, which looks up components by name. Both
  // systems must be added too, since audio() and quality() dereference them unchecked.
  GameSettingsTest() : store(Store::in_memory()) {
    register_all_types();
    engine.set_store(store.get());
    engine.add_system(std::make_unique<AudioSystem>());
    engine.add_system(std::make_unique<RenderSystem>());
  }
  // The one frame lets the rig's behaviours start, which is when stored settings are read. Calling
  // it again loads a new rig over the same store and systems.
  void start() {
    load(kRig);
    frames(1);
  }
  GameSettings& settings() { return get<GameSettings>("Settings"); }
  Slider& slider() { return get<Slider>("Settings/Panel/Volume"); }
  Toggle& toggle() { return get<Toggle>("Settings/Panel/Music"); }
  AudioSystem& audio() { return *engine.system<AudioSystem>(); }
  const RenderQuality& quality() { return engine.system<RenderSystem>()->quality(); }
  std::string label() { return get<Text>("Settings/Panel/Quality").text; }

  std::unique_ptr<Store> store;
};

TEST_F(GameSettingsTest, AFreshStoreMeansFullVolumeMusicOnAndHighQualityAndWritesNothing) {
  // The systems are first moved off the expected values, so a start that applied nothing would
  // fail here.
  audio().set_master_volume(0.2f);
  audio().set_music_enabled(false);
  engine.system<RenderSystem>()->set_quality({0.25f, 0});
  start();
  EXPECT_FLOAT_EQ(slider().value(), 1.0f);
  EXPECT_TRUE(toggle().is_on);
  EXPECT_TRUE(engine.scene()->find_path("Settings/Panel/Music/Check")->active_self());
  EXPECT_FLOAT_EQ(audio().master_volume(), 1.0f);
  EXPECT_TRUE(audio().music_enabled());
  EXPECT_FLOAT_EQ(quality().resolution_scale, 1.0f);
  EXPECT_EQ(quality().particle_count, 30);
  EXPECT_EQ(label(), "Graphics: High");
  // A few more frames give a late write the chance to appear, such as one caused by the start
  // itself moving the slider or the toggle.
  frames(3);
  for (auto key : {keys::kSettingsVolume, keys::kSettingsMusic, keys::kSettingsQuality})
    EXPECT_FALSE(store->has_key(key)) << key;
}

TEST_F(GameSettingsTest, StoredSettingsAreShownAndAppliedAtStart) {
  struct Case {
    float volume;
    int music;
    int quality;
    float scale;
    int particles;
    const char* label;
  };
  // Volume 0 shows that a stored zero is not mistaken for a missing value, and music 7 that a
  // number other than 0 and 1 counts as on. Each case overwrites all three keys, so nothing
  // carries over from the one before.
  for (Case c : {Case{0.4f, 0, 0, 0.5f, 10, "Graphics: Low"}, Case{0.0f, 1, 1, 0.75f, 20, "Graphics: Medium"},
                 Case{1.0f, 7, 2, 1.0f, 30, "Graphics: High"}}) {
    SCOPED_TRACE(c.label);
    store->set_float(keys::kSettingsVolume, c.volume);
    store->set_int(keys::kSettingsMusic, c.music);
    store->set_int(keys::kSettingsQuality, c.quality);
    start();
    EXPECT_FLOAT_EQ(slider().value(), c.volume);
    EXPECT_FLOAT_EQ(audio().master_volume(), c.volume);
    EXPECT_EQ(toggle().is_on, c.music != 0);
    EXPECT_EQ(audio().music_enabled(), c.music != 0);
    EXPECT_FLOAT_EQ(quality().resolution_scale, c.scale);
    EXPECT_EQ(quality().particle_count, c.particles);
    EXPECT_EQ(label(), c.label);
  }
}

// Volume 3.0 reads as 1.0, and quality -4 reads as 0, whose scale is 0.5.
TEST_F(GameSettingsTest, OutOfRangeStoredValuesReadAsTheNearestSetting) {
  store->set_float(keys::kSettingsVolume, 3.0f);
  store->set_int(keys::kSettingsQuality, -4);
  start();
  EXPECT_FLOAT_EQ(audio().master_volume(), 1.0f);
  EXPECT_FLOAT_EQ(quality().resolution_scale, 0.5f);
}

TEST_F(GameSettingsTest, EachChangeIsStoredAndAppliedAtOnce) {
  start();
  slider().set_value(0.25f);
  // Nothing in the rig ties the slider to a call, so a frame must pass before its new value is
  // stored and applied. The toggle below needs none, as its onChanged runs inside set_on.
  frames(1);
  EXPECT_FLOAT_EQ(store->get_float(keys::kSettingsVolume), 0.25f);
  EXPECT_FLOAT_EQ(audio().master_volume(), 0.25f);

  toggle().set_on(false);  // runs onChanged, as a tap does
  // The key itself is checked because a 0 read back could also stand for a value that was never
  // written.
  EXPECT_TRUE(store->has_key(keys::kSettingsMusic));
  EXPECT_EQ(store->get_int(keys::kSettingsMusic), 0);
  EXPECT_FALSE(audio().music_enabled());
  toggle().set_on(true);
  EXPECT_EQ(store->get_int(keys::kSettingsMusic), 1);
  EXPECT_TRUE(audio().music_enabled());

  // Calling by name also proves that SetQuality is registered as an operation that scene data can
  // reach.
  EXPECT_TRUE(invoke_operation(settings(), "SetQuality", OpArg(0)));  // as the Low button calls it
  EXPECT_EQ(store->get_int(keys::kSettingsQuality), 0);
  EXPECT_FLOAT_EQ(quality().resolution_scale, 0.5f);
  EXPECT_EQ(quality().particle_count, 10);
  EXPECT_EQ(label(), "Graphics: Low");
}

TEST_F(GameSettingsTest, AQualityOutsideLowToHighIsLoggedAndChangesNothing) {
  start();
  // Medium is set first because it differs from both ends: clamping -1 would give scale 0.5 and
  // clamping 3 would give 1.0, so either would show.
  settings().SetQuality(1);
  for (int bad : {-1, 3}) {
    settings().SetQuality(bad);
    EXPECT_EQ(store->get_int(keys::kSettingsQuality), 1);
    EXPECT_FLOAT_EQ(quality().resolution_scale, 0.75f);
  }
  // Comparing the whole list also proves that the valid SetQuality(1) logged no warning.
  EXPECT_EQ(log_lines(engine.log(), LogLevel::Warning),
            (Lines{"GameSettings on 'Settings': quality -1 is not 0 (low), 1 (medium) or 2 (high)",
                   "GameSettings on 'Settings': quality 3 is not 0 (low), 1 (medium) or 2 (high)"}));
}

TEST_F(GameSettingsTest, ThePanelIsHiddenAtStartAndShownAndClosedByItsButtons) {
  start();
  // The pointer can be kept for the whole test because Show and Close switch the panel's active
  // flag and do not destroy it.
  SceneObject* panel = engine.scene()->find_path("Settings/Panel");
  EXPECT_FALSE(panel->active_self());
  settings().Show();
  EXPECT_TRUE(panel->active_self());
  settings().Close();
  EXPECT_FALSE(panel->active_self());
  settings().Show();
  slider().set_value(0.6f);
  frames(1);  // the behaviour stays live on the root while the panel is open or closed
  EXPECT_FLOAT_EQ(audio().master_volume(), 0.6f);
}

TEST_F(GameSettingsTest, PerQualityListsMustHoldThreeValues) {
  // Two particle counts would leave quality 2 without an entry, so the scene is refused at load
  // and the message names the field.
  std::string rig =
      R"({"objects": [{"name": "S", "components": [{"type": "GameSettings", "particleCounts": [1, 2]}]}]})";
  std::string error = load_error(rig);
  EXPECT_NE(error.find("particleCounts"), std::string::npos) << error;
}

}  // namespace
}  // namespace mm::test
