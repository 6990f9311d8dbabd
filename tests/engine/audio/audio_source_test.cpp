/*
 * Plays AudioSource components through an AudioSystem whose backend makes no sound but records
 * each call. Tests look at both sides: the source's own state (playing, paused, time) and the
 * ordered list of calls the backend received. Source methods such as Play and Stop reach the
 * backend at once, while clip ends, time-scale freezes and moved positions are passed on as frames
 * run.
 */
#include "engine/audio/audio_source.hpp"

#include "engine/audio/audio.hpp"
#include "engine/audio/audio_system.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

using Lines = std::vector<std::string>;

class AudioTest : public EngineTest {
 protected:
  // The audio types and the system are in place before the scene loads, because Music plays on
  // awake. The clear at the end drops the calls made by loading, so tests see only what they
  // cause, but Music itself keeps playing.
  AudioTest() {
    register_audio_types();
    audio = &engine.add_system(std::make_unique<AudioSystem>());
    calls = audio->backend_as<NullAudioBackend>();
    load(R"({"objects": [
      {"name": "Horn", "components": [{"type": "AudioSource", "clip": {"kind": "tone", "duration": 0.2}}]},
      {"name": "Motor", "components": [{"type": "AudioSource", "loop": true, "clip": {"kind": "engine", "duration": 1.0}}]},
      {"name": "Button", "components": [{"type": "AudioSource", "ignore_time_scale": true, "clip": {"kind": "click"}}]},
      {"name": "Music", "components": [{"type": "AudioSource", "music": true, "loop": true, "volume": 0.5, "play_on_awake": true,
                                        "clip": {"kind": "chord", "duration": 2.0}}]},
      {"name": "Silent", "components": [{"type": "AudioSource"}]}
    ]})");
    horn = &get<AudioSource>("Horn");
    motor = &get<AudioSource>("Motor");
    button = &get<AudioSource>("Button");
    music = &get<AudioSource>("Music");
    calls->clear();
  }
  // Points at the system the engine took over through the unique_ptr, so the fixture must not
  // delete it.
  AudioSystem* audio;
  NullAudioBackend* calls;
  AudioSource *horn, *motor, *button, *music;
};

TEST_F(AudioTest, AOneShotStopsByItselfAfterItsLengthAndLaterAtALowerPitch) {
  struct Case {
    float pitch;
    // The 0.2 s tone takes 0.2 * 60 / pitch frames: 12 at pitch 1, 24 at 0.5 and 6 at 2. The last
    // frame on which it still plays is one fewer.
    int last_playing_frame;  // at 60 frames per second
  };
  for (Case c : {Case{1.0f, 11}, Case{0.5f, 23}, Case{2.0f, 5}}) {
    horn->set_pitch(c.pitch);
    horn->Play();
    frames(c.last_playing_frame);
    EXPECT_TRUE(horn->is_playing()) << "pitch " << c.pitch;
    // The time is a position in the clip, not time elapsed. After 23 frames at pitch 0.5 it is 23
    // / 60 * 0.5, about 0.192 s.
    EXPECT_NEAR(horn->time(), c.last_playing_frame / 60.0 * c.pitch, 1e-9);
    frames(1);
    EXPECT_FALSE(horn->is_playing()) << "pitch " << c.pitch;
    EXPECT_EQ(calls->call_lines().back(), "stop Horn") << "the system tells the backend the same frame";
    EXPECT_EQ(audio->voice_count(), 1u) << "only the music is left";
  }
}

TEST_F(AudioTest, ALoopingClipGoesOnAndWrapsItsTime) {
  motor->Play();
  frames(150);  // 2.5 s of a 1 s loop
  EXPECT_TRUE(motor->is_playing());
  EXPECT_NEAR(motor->time(), 0.5, 1e-9);
}

TEST_F(AudioTest, PauseKeepsThePositionUnPauseGoesOnAndPlayRestarts) {
  motor->Play();
  frames(6);
  motor->Pause();
  // A whole second passes while paused, and the position must stay at the 0.1 s reached before.
  frames(60);
  EXPECT_FALSE(motor->is_playing());
  EXPECT_TRUE(motor->is_paused());
  EXPECT_NEAR(motor->time(), 0.1, 1e-9);
  motor->UnPause();
  frames(6);
  EXPECT_NEAR(motor->time(), 0.2, 1e-9);
  motor->Pause();
  // Play on a paused source starts over from 0. Only UnPause goes on from the kept position.
  motor->Play();
  EXPECT_TRUE(motor->is_playing());
  EXPECT_DOUBLE_EQ(motor->time(), 0.0);
  motor->Stop();
  EXPECT_FALSE(motor->is_playing());
  EXPECT_DOUBLE_EQ(motor->time(), 0.0);
}

TEST_F(AudioTest, TheNullBackendRecordsEveryCallInOrder) {
  horn->Play();
  motor->Play();
  motor->set_pitch(0.5f);
  motor->Pause();
  motor->UnPause();
  horn->Stop();
  horn->Stop();  // already stopped: nothing to tell
  motor->set_volume(0.25f);
  EXPECT_EQ(calls->call_lines(), (Lines{"start Horn", "start Motor", "pitch Motor", "pause Motor", "resume Motor",
                                        "stop Horn", "volume Motor"}));
  // Index 2 is the pitch call in the list above. The lines carry only the kind of call and the
  // voice's name, so values are checked separately.
  EXPECT_DOUBLE_EQ(calls->calls()[2].value, 0.5);
  EXPECT_DOUBLE_EQ(calls->calls().back().value, 0.25);
}

TEST(NullAudioBackend, ALongRunKeepsABoundedRecordOfTheLatestCalls) {
  NullAudioBackend backend;
  backend.start(VoiceStart{1, nullptr, "Motor"});
  // Five times the cap forces old calls out. The size may then lie anywhere from half the cap to
  // the cap, which leaves the backend free to drop calls in batches.
  const int pitches = static_cast<int>(NullAudioBackend::kKeptCalls) * 5;
  // Each pitch equals its index, so the last value shows that the newest call survived.
  for (int i = 0; i < pitches; ++i) backend.set_pitch(1, static_cast<float>(i));
  EXPECT_LE(backend.calls().size(), NullAudioBackend::kKeptCalls);
  EXPECT_GE(backend.calls().size(), NullAudioBackend::kKeptCalls / 2);
  EXPECT_EQ(backend.calls().back().value, pitches - 1) << "the newest call is kept";
  // The start call that gave voice 1 its name no longer fits in the record, yet the name must
  // still be found.
  EXPECT_EQ(backend.call_lines().back(), "pitch Motor") << "and still knows its voice";
}

TEST_F(AudioTest, APausedGameFreezesGameSoundsButNotInterfaceSounds) {
  motor->Play();
  frames(6);
  engine.set_time_scale(0.0);
  button->Play();
  horn->Play();  // started during the pause: held at its start
  frames(1);
  // Music comes before Motor because it started while the fixture loaded. Button is started too
  // but never paused, since it ignores the time scale.
  EXPECT_EQ(calls->call_lines(),
            (Lines{"start Motor", "start Button", "start Horn", "pause Horn", "pause Music", "pause Motor"}))
      << "the horn is held as it starts; the rest at the frame's end, in the order they started";
  // Together with the frame above this makes 60 paused frames, a full second in which the motor's
  // time must not move.
  frames(59);
  EXPECT_NEAR(motor->time(), 0.1, 1e-9);
  EXPECT_TRUE(motor->is_playing()) << "frozen, not paused by the game";
  EXPECT_TRUE(horn->is_playing());
  EXPECT_FALSE(button->is_playing()) << "the click ran its length in real time";
  calls->clear();
  engine.set_time_scale(1.0);
  frames(1);
  // Voices resume in the order they started. Button has already ended, so it is not among them.
  EXPECT_EQ(calls->call_lines(), (Lines{"resume Music", "resume Motor", "resume Horn"}));
}

TEST_F(AudioTest, LeavingTheLiveStateStopsAndOnlyPlayOnAwakeStartsAgain) {
  motor->Play();
  // Deactivating the object stops the voice immediately, without waiting for a frame.
  motor->object().set_active(false);
  music->object().set_active(false);
  EXPECT_FALSE(motor->is_playing());
  EXPECT_FALSE(music->is_playing());
  frames(3);
  motor->object().set_active(true);
  // The source is already enabled and its object still inactive, so this must not start a sound.
  // The single "start Music" below comes from the activation on the next line.
  music->set_enabled(true);
  music->object().set_active(true);
  EXPECT_FALSE(motor->is_playing());
  EXPECT_TRUE(music->is_playing());
  EXPECT_DOUBLE_EQ(music->time(), 0.0);
  EXPECT_EQ(calls->call_lines(), (Lines{"start Motor", "stop Motor", "stop Music", "start Music"}));
}

TEST_F(AudioTest, PlayingAHiddenSourceOrOneWithoutAClipWarnsAndDoesNothing) {
  horn->object().set_active(false);
  horn->Play();
  AudioSource& silent = get<AudioSource>("Silent");
  silent.Play();
  EXPECT_FALSE(horn->is_playing());
  EXPECT_FALSE(silent.is_playing());
  EXPECT_EQ(log_lines(engine.log(), LogLevel::Warning),
            (Lines{"AudioSource on 'Horn': Play ignored, the source is not active",
                   "AudioSource on 'Silent': Play ignored, the source has no clip"}));
  // A refused Play must stop at the warning: the backend hears nothing, not even a start followed
  // by a stop.
  EXPECT_TRUE(calls->calls().empty());
}

TEST_F(AudioTest, MasterVolumeAndTheMusicSwitchReachPlayingVoices) {
  // Set before Play, so the voice starts with this volume and no separate call is left to count.
  motor->set_volume(0.8f);
  motor->Play();
  calls->clear();
  audio->set_master_volume(0.5f);
  audio->set_music_enabled(false);
  // The master volume reaches both voices in the order they started, and the music switch only
  // Music. Each value is the source's volume times the master: 0.5 * 0.5 = 0.25 for Music and 0.8
  // * 0.5 = 0.4 for Motor. Switched off, Music gets 0.
  ASSERT_EQ(calls->call_lines(), (Lines{"volume Music", "volume Motor", "volume Music"}));
  EXPECT_NEAR(calls->calls()[0].value, 0.25, 1e-6);
  EXPECT_NEAR(calls->calls()[1].value, 0.4, 1e-6);
  EXPECT_DOUBLE_EQ(calls->calls()[2].value, 0.0);
  EXPECT_TRUE(music->is_playing()) << "muted music keeps its place";
}

TEST_F(AudioTest, SpatialVoicesAndTheListenerFollowTheirObjects) {
  load(R"({"objects": [
    {"name": "Car", "position": [1, 0, 0], "components": [{"type": "AudioSource", "spatial": true, "loop": true,
                                                          "clip": {"kind": "engine"}}]},
    {"name": "Camera", "components": [{"type": "AudioListener"}]}]})");
  AudioSource& car = get<AudioSource>("Car");
  // Loading another scene may itself cause calls, so the record starts afresh here.
  calls->clear();
  car.Play();
  frames(1);
  car.object().set_position({4, 0, 0});
  frames(2);
  Lines lines = calls->call_lines();
  // The start already carries the position, so a position call appears only after the move. Two
  // frames follow the move but give one call, because an unchanged position is not sent again.
  ASSERT_EQ(lines, (Lines{"start Car", "listener", "position Car"}));
  EXPECT_EQ(calls->calls()[0].where, glm::vec3(1, 0, 0));
  EXPECT_EQ(calls->calls()[2].where, glm::vec3(4, 0, 0));
}

TEST_F(AudioTest, WhenTheListenerHeardFromGoesTheOneLiveBeforeItIsHeardFromAgain) {
  load(R"({"objects": [
    {"name": "RobotCamera", "position": [1, 0, 0], "components": [{"type": "AudioListener"}]},
    {"name": "CarCamera", "active": false, "position": [50, 0, 0], "components": [{"type": "AudioListener"}]}]})");
  SceneObject* car_camera = engine.scene()->find_path("CarCamera");
  ASSERT_NE(car_camera, nullptr);
  // Lets the robot camera's listener be sent once, so the calls counted below come only from the
  // switches.
  frames(1);
  calls->clear();
  car_camera->set_active(true);
  frames(1);
  car_camera->set_active(false);
  frames(1);
  frames(1);  // nothing moved: nothing sent
  ASSERT_EQ(calls->call_lines(), (Lines{"listener", "listener"}));
  EXPECT_EQ(calls->calls()[0].where, glm::vec3(50, 0, 0)) << "the car's camera, live last";
  EXPECT_EQ(calls->calls()[1].where, glm::vec3(1, 0, 0)) << "the robot's camera again";
}

}  // namespace
}  // namespace mm::test
