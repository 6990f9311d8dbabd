/*
 * Checks how the car's sound sources are bound and how they follow its motion, and that the camera
 * comes to rest behind the car. Scenes come from the VehicleKit fixture, with sources added as
 * children of the sound container. The tests set scripted input, run simulated time, then read
 * pitch, volume or playing state from the sources the driver has bound to its slots.
 */
#include <array>

#include "engine/kits/vehicles/vehicle_camera.hpp"
#include "tests/engine/kits/vehicles/vehicle_fixture.hpp"

namespace mm::test {
namespace {

// The order matters: expected[i] in the layouts below is the child for kSlots[i], and unnamed
// children are taken by position in this same order.
constexpr std::array<VehicleSound, 7> kSlots = {VehicleSound::Engine, VehicleSound::Idle, VehicleSound::Skid,
                                                VehicleSound::Crash,  VehicleSound::Wind, VehicleSound::Horn,
                                                VehicleSound::Gear};

TEST_F(VehicleKit, TheSevenSourcesAreFoundByNameOrElseByOrder) {
  struct Layout {
    const char* what;
    std::array<const char*, 7> children;  // in the container's order
    std::array<const char*, 7> expected;  // the child each slot must use, in slot order
  };
  const Layout layouts[] = {
      {"named, shuffled",
       {"Gear", "Horn", "Wind", "Crash", "Skid", "Idle", "Engine"},
       {"Engine", "Idle", "Skid", "Crash", "Wind", "Horn", "Gear"}},
      {"unnamed, in order", {"a", "b", "c", "d", "e", "f", "g"}, {"a", "b", "c", "d", "e", "f", "g"}},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.what);
    std::string sounds;
    for (const char* n : l.children) {
      if (!sounds.empty()) sounds += ",";
      // Passing false turns off both looping and play_on_awake, as binding alone is tested here.
      sounds += sound(n, false);
    }
    load_car({.sounds = sounds});
    ASSERT_TRUE(driver().sounds().bound());
    for (std::size_t i = 0; i < kSlots.size(); ++i) {
      AudioSource* s = driver().sounds().source(kSlots[i]);
      ASSERT_NE(s, nullptr) << i;
      EXPECT_EQ(s->object().name(), l.expected[i]) << i;
    }
  }
}

TEST_F(VehicleKit, AVehicleWithoutTheSoundContainerJustDrives) {
  load_car();
  EXPECT_FALSE(driver().sounds().bound());
  stick(1.0f, 0.0f);
  seconds(2.0);
  EXPECT_GT(driver().speed(), 3.0f);
}

TEST_F(VehicleKit, EnginePitchAndWindRiseAndIdleFallsWithSpeed) {
  // A low top speed makes the speed ratio, and with it pitch and volume, change clearly within the
  // 3 seconds driven below.
  load_car({.sounds = default_sounds(), .driver_extra = R"("top_speed": 15,)"});
  const VehicleSounds& s = driver().sounds();
  EXPECT_NEAR(s.source(VehicleSound::Engine)->pitch(), 0.8f, 0.02f);
  // 0.5 is the volume written by sound(), so at rest the idle plays at its full authored level.
  EXPECT_NEAR(s.source(VehicleSound::Idle)->volume(), 0.5f, 0.02f);
  EXPECT_TRUE(s.source(VehicleSound::Engine)->is_playing());
  stick(1.0f, 0.0f);
  float pitch = s.source(VehicleSound::Engine)->pitch(), wind = s.source(VehicleSound::Wind)->volume();
  bool gear_played = false;
  for (int step = 0; step < 6; ++step) {
    seconds(0.5);
    // Each reading is compared with the one half a second before, so the rise has to be steady
    // over all six steps, not just from start to end.
    EXPECT_GT(s.source(VehicleSound::Engine)->pitch(), pitch) << step;
    EXPECT_GT(s.source(VehicleSound::Wind)->volume(), wind) << step;
    pitch = s.source(VehicleSound::Engine)->pitch();
    wind = s.source(VehicleSound::Wind)->volume();
    // The gear clip does not loop and may be over by the last step, so the flag remembers whether
    // any sample caught it playing.
    gear_played = gear_played || s.source(VehicleSound::Gear)->is_playing();
  }
  // The silent idle expected below depends on the car being past a quarter of top speed, 15 * 0.25
  // = 3.75.
  ASSERT_GT(driver().speed(), 15.0f * 0.25f);
  EXPECT_NEAR(pitch, VehicleSounds::engine_pitch(driver().speed() / 15.0f), 0.05f);
  EXPECT_NEAR(s.source(VehicleSound::Idle)->volume(), 0.0f, 1e-4f);
  EXPECT_GT(driver().gear(), 1);
  EXPECT_TRUE(gear_played);
}

TEST_F(VehicleKit, HardBrakingAtSpeedSkidsAndTheHornSoundsOnItsKey) {
  load_car({.sounds = default_sounds()});
  const VehicleSounds& s = driver().sounds();
  stick(1.0f, 0.0f);
  seconds(4.0);
  EXPECT_FALSE(s.source(VehicleSound::Skid)->is_playing());
  stick(0.0f, 0.0f);
  hold("Brake", true);
  // 12 frames: long enough for the brake to take hold, while the car still has most of its speed
  // to slide with.
  seconds(0.2);
  EXPECT_TRUE(s.source(VehicleSound::Skid)->is_playing());
  seconds(4.0);
  EXPECT_FALSE(s.source(VehicleSound::Skid)->is_playing());  // stopped: nothing slides

  EXPECT_FALSE(s.source(VehicleSound::Horn)->is_playing());
  hold("Horn", true);
  frames(1);
  EXPECT_TRUE(s.source(VehicleSound::Horn)->is_playing());
}

TEST_F(VehicleKit, AHardHitPlaysTheCrashSound) {
  load_car({.sounds = default_sounds(), .more_objects = R"(, {"name": "Wall", "position": [0, 1, 25], "components": [
              {"type": "BoxCollider", "size": [20, 2, 1]}]})"});
  const VehicleSounds& s = driver().sounds();
  stick(1.0f, 0.0f);
  bool crashed = false;
  // The crash clip is short and does not loop, so it is polled every frame; 600 frames, 10
  // seconds, bound the wait if no hit comes.
  for (int i = 0; i < 600 && !crashed; ++i) {
    frames(1);
    crashed = s.source(VehicleSound::Crash)->is_playing();
  }
  EXPECT_TRUE(crashed);
  // The wall is centred at z = 25, so the car must have been stopped by it and not passed through.
  EXPECT_LT(car().position().z, 25.0f);
}

TEST_F(VehicleKit, TheCameraSettlesBehindTheCarAndLooksAtIt) {
  load_car({.more_objects = R"(, {"name": "Cam", "components": [
    {"type": "VehicleCamera", "target": "Car", "distance": 6, "height": 2.5}]})"});
  stick(0.5f, 1.0f);
  seconds(2.0);
  stick(0.0f, 0.0f);
  hold("Brake", true);
  seconds(3.0);  // stopped, and the camera has caught up
  SceneObject& cam = *engine.scene()->find_path("Cam");
  // The y part is dropped so that a car leaning on its springs does not tilt the expected camera
  // place.
  glm::vec3 back = -glm::normalize(glm::vec3(car().forward().x, 0, car().forward().z));
  glm::vec3 expected = car().position() + back * 6.0f + glm::vec3(0, 2.5f, 0);
  EXPECT_LT(glm::distance(cam.position(), expected), 0.1f);
  // The aim is a point 1 m above the car's position; a dot product of 0.999 allows about 2.6
  // degrees of error.
  glm::vec3 to_car = glm::normalize(car().position() + glm::vec3(0, 1, 0) - cam.position());
  EXPECT_GT(glm::dot(cam.forward(), to_car), 0.999f);
}

}  // namespace
}  // namespace mm::test
