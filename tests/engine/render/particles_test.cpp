/*
 * Runs particle emitters frame by frame inside an engine whose render system uses the null
 * backend. Each test loads a scene with one or more emitters, advances a fixed number of frames,
 * and then reads the live particles from the emitter or the counts and instances from the last
 * rendered frame. Expected numbers follow from rate, lifetime and elapsed time, with a small
 * tolerance where a spawn or a death may fall on either side of a frame. The final test calls the
 * emitter's step directly to reach extreme steps and rates.
 */
#include "engine/render/particles.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <limits>

#include "engine/core/math.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/render.hpp"
#include "engine/render/render_system.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// An engine with a render system on the null backend, which steps the emitters each frame.
class ParticlesTest : public EngineTest {
 protected:
  ParticlesTest() {
    register_render_types();
    // The engine takes ownership of the system; the raw pointer is only a view of it.
    render = &engine.add_system(std::make_unique<RenderSystem>());
  }
  // A scene of one emitter "Fx" with these extra fields.
  void load_emitter(const std::string& fields, const std::string& extra_objects = "") {
    // Doubled braces are literal braces to fmt. The seed is fixed at 7 so that runs repeat, and
    // the optional fields follow it after a comma.
    load(fmt::format(
        R"({{"objects": [{{"name": "Fx", "components": [{{"type": "ParticleEmitter", "seed": 7{}}}]}}{}]}})",
        fields.empty() ? "" : ", " + fields, extra_objects));
  }
  ParticleEmitter& fx(const char* path = "Fx") { return get<ParticleEmitter>(path); }
  std::size_t drawn() { return render->backend_as<NullRenderBackend>()->last_frame().particles; }

  RenderSystem* render = nullptr;
};

TEST_F(ParticlesTest, ABurstSpawnsAllAtOnceAndNothingMoreWithoutARate) {
  load_emitter(R"("burst": 25, "rate": 0, "lifetime": [5, 5])");
  frames(1);
  EXPECT_EQ(fx().particles().size(), 25u);
  // Half a second more, well inside the 5 second lifetime, so a changed count could only come from
  // an extra spawn.
  frames(30);
  EXPECT_EQ(fx().particles().size(), 25u);
  EXPECT_EQ(drawn(), 25u);
}

TEST_F(ParticlesTest, ARateSpawnsThatManyPerSecondAndLifetimeBoundsTheAliveCount) {
  struct Case {
    float rate, lifetime, seconds;
    std::size_t alive;
  };
  // Steady state: rate x lifetime; before that, rate x elapsed time.
  const Case cases[] = {{30, 10, 1, 30}, {30, 10, 2, 60}, {20, 0.5f, 3, 10}, {60, 0.25f, 2, 15}};
  for (const Case& c : cases) {
    load_emitter(fmt::format(R"("rate": {}, "lifetime": [{}, {}])", c.rate, c.lifetime, c.lifetime));
    // Adding 0.5 before the cast rounds to the nearest whole frame: 3 seconds become 180 frames.
    frames(static_cast<int>(c.seconds * 60 + 0.5));
    // At 20 per second and 0.5 seconds of life, 10 are alive however long it runs. The tolerance
    // of one covers a particle born or dying at the frame boundary.
    EXPECT_NEAR(double(fx().particles().size()), double(c.alive), 1.0) << c.rate << "/s living " << c.lifetime << " s";
  }
}

TEST_F(ParticlesTest, AOneShotEmitsForItsDurationThenDiesOutAndPlayRestartsIt) {
  load_emitter(R"("rate": 20, "looping": false, "duration": 0.5, "lifetime": [1, 1])");
  frames(45);  // 0.75 s
  // Emission stopped at 0.5 s after 20 x 0.5 = 10 spawns, and at 0.75 s the oldest has not yet
  // reached its life of 1 s.
  EXPECT_NEAR(double(fx().particles().size()), 10.0, 1.0);
  EXPECT_FALSE(fx().emitting());
  // This reaches 1.75 s; the last particle, born by 0.5 s, is gone by about 1.5 s.
  frames(60);
  EXPECT_TRUE(fx().particles().empty());
  fx().play();
  frames(30);
  EXPECT_NEAR(double(fx().particles().size()), 10.0, 1.0);
}

TEST_F(ParticlesTest, SizeAndColourMoveFromStartToEndOverALife) {
  load_emitter(R"("burst": 1, "rate": 0, "lifetime": [2, 2], "start_size": 1, "end_size": 3,
                  "start_colour": [1, 0, 0, 1], "end_colour": [0, 0, 1, 0])");
  frames(60, 1.0 / 60.0);  // one of its two seconds
  ASSERT_EQ(fx().particles().size(), 1u);
  const Particle& p = fx().particles()[0];
  // Halfway from 1 to 3 is 2. The tolerance allows for a particle that missed the step of the
  // frame it was born in: age 59/120 gives a size of about 1.98.
  EXPECT_NEAR(fx().size_at(p), 2.0f, 0.05f);
  glm::vec4 c = fx().colour_at(p);
  EXPECT_NEAR(c.r, 0.5f, 0.02f);
  EXPECT_NEAR(c.b, 0.5f, 0.02f);
  EXPECT_NEAR(c.a, 0.5f, 0.02f);
}

TEST_F(ParticlesTest, ParticlesLeaveAlongTheObjectsUpWithinTheSpreadAndFallWithGravity) {
  load_emitter(R"("burst": 200, "rate": 0, "lifetime": [9, 9], "speed": [5, 5], "spread": 20)");
  // Turned before the first frame, because the burst takes its direction when it spawns.
  engine.scene()->find("Fx")->set_rotation(quat_from_euler_degrees({90, 0, 0}));  // up turns to +Z
  frames(1);
  for (const Particle& p : fx().particles()) {
    glm::vec3 dir = glm::normalize(p.velocity);
    // For a unit vector, z is the cosine of its angle to +Z, so staying within 20 degrees means at
    // least about 0.94.
    EXPECT_GE(dir.z, std::cos(glm::radians(20.0f)) - 1e-4f);
    EXPECT_NEAR(glm::length(p.velocity), 5.0f, 1e-3f);
  }
  load_emitter(R"("burst": 1, "rate": 0, "lifetime": [9, 9], "speed": [0, 0], "gravity": 1)");
  frames(61);  // the first frame spawns; one second of falling after it
  EXPECT_NEAR(fx().particles()[0].velocity.y, -9.81f, 0.05f);
}

TEST_F(ParticlesTest, LocalParticlesMoveWithTheObjectAndWorldOnesStayBehind) {
  const char* fields = R"("burst": 1, "rate": 0, "lifetime": [9, 9], "speed": [0, 0])";
  load_emitter(std::string(fields) + R"(, "world_space": false)",
               std::string(R"(, {"name": "World", "components": [{"type": "ParticleEmitter", )") + fields + "}]}");
  frames(1);
  // Both objects move only after their particles exist, so the next frame shows which particles
  // follow.
  for (const char* name : {"Fx", "World"}) engine.scene()->find(name)->set_position({10, 0, 0});
  frames(1);
  const FrameView& f = render->last_frame();
  ASSERT_EQ(f.particles.size(), 2u);
  // Each entry in the frame's particle list gives the index of its first instance in the shared
  // instance array. The emitter loaded first comes first.
  EXPECT_NEAR(f.particle_instances[f.particles[0].first].position.x, 10.0f, 1e-4f) << "local";
  EXPECT_NEAR(f.particle_instances[f.particles[1].first].position.x, 0.0f, 1e-4f) << "world";
}

TEST_F(ParticlesTest, TheSameSeedGivesTheSameParticlesAndAnotherSeedOthers) {
  auto run = [&](int seed) {
    // The record now holds two seeds, the fixture's 7 and this one. The comparison of runs 3 and 4
    // can hold only if the later one counts.
    load_emitter(fmt::format(R"("rate": 50, "speed": [1, 4], "spread": 90, "lifetime": [0.5, 2], "seed": {})", seed));
    frames(90);
    // Returns a copy, which is needed because the next run loads a new scene in place of this
    // emitter.
    return fx().particles();
  };
  auto positions = [](const std::vector<Particle>& ps) {
    std::vector<glm::vec3> out;
    for (const Particle& p : ps) out.push_back(p.position);
    return out;
  };
  auto a = positions(run(3)), b = positions(run(3)), c = positions(run(4));
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(ParticlesTest, TheRunsSeedVariesEveryEmitterAndOneRunSeedRepeatsIt) {
  auto run = [&](std::uint64_t run_seed) {
    // The run seed is set before loading, so the new emitter starts from it. The emitter's own
    // seed stays 7 throughout, which leaves the run seed as the only difference.
    engine.reseed(run_seed);
    load_emitter(R"("rate": 50, "speed": [1, 4], "spread": 90, "lifetime": [0.5, 2])");
    frames(90);
    std::vector<glm::vec3> out;
    for (const Particle& p : fx().particles()) out.push_back(p.position);
    return out;
  };
  auto one = run(1), seven = run(7), again = run(7), other = run(12345);
  ASSERT_FALSE(one.empty());
  EXPECT_NE(one, seven);
  EXPECT_NE(seven, other);
  EXPECT_NE(one, other);
  EXPECT_EQ(seven, again);
}

TEST_F(ParticlesTest, TimeScaleZeroFreezesEveryParticleAndEverySpawn) {
  load_emitter(R"("rate": 30, "burst": 5, "speed": [2, 2], "lifetime": [3, 3])");
  frames(10);
  // A copy, not a reference: it has to keep the state from before the pause.
  auto before = fx().particles();
  engine.set_time_scale(0.0);
  // Two seconds of frames, in which 60 more particles would spawn at normal speed.
  frames(120);
  ASSERT_EQ(fx().particles().size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    // Exact equality is right here, since a step of zero length adds nothing to position or age.
    EXPECT_EQ(fx().particles()[i].position, before[i].position);
    EXPECT_EQ(fx().particles()[i].age, before[i].age);
  }
  engine.set_time_scale(1.0);
  frames(10);
  // Nothing can have died: 20 frames of running time are far less than the 3 second lifetime.
  EXPECT_GT(fx().particles().size(), before.size());
}

TEST_F(ParticlesTest, TheQualitysParticleCountCapsTheSceneAndEachEmitterItsOwnMaximum) {
  RenderQuality q;
  // The cap is shared by the scene: the first emitter takes 300, the second gets the 100 left of
  // its 300, and the third gets none.
  q.particle_count = 400;
  render->set_quality(q);
  const char* burst = R"("burst": 300, "rate": 0, "lifetime": [9, 9], "max_particles": 1000)";
  load_emitter(burst, fmt::format(R"(, {{"name": "Second", "components": [{{"type": "ParticleEmitter", {}}}]}},
      {{"name": "Small", "components": [{{"type": "ParticleEmitter", "burst": 50, "max_particles": 20}}]}})",
                                  burst));
  frames(1);
  EXPECT_EQ(fx("Fx").particles().size(), 300u) << "the first live emitter spawns first";
  EXPECT_EQ(fx("Second").particles().size(), 100u);
  EXPECT_EQ(fx("Small").particles().size(), 0u) << "the cap is full";
  EXPECT_EQ(drawn(), 400u);
  q.particle_count = 10000;
  render->set_quality(q);
  // Starts the emitter again so that it bursts under the raised cap. Its burst of 50 is then cut
  // to its own maximum of 20.
  get<ParticleEmitter>("Small").play();
  frames(1);
  EXPECT_EQ(fx("Small").particles().size(), 20u);
}

TEST_F(ParticlesTest, DeactivatingClearsTheParticlesAndActivatingBurstsAgain) {
  load_emitter(R"("burst": 12, "rate": 0, "lifetime": [9, 9])");
  frames(1);
  ParticleEmitter& e = fx();
  e.object().set_active(false);
  // One frame has to pass before the drawn count can change, because that count belongs to the
  // last rendered frame.
  frames(1);
  EXPECT_TRUE(e.particles().empty());
  EXPECT_EQ(drawn(), 0u);
  e.object().set_active(true);
  frames(1);
  EXPECT_EQ(e.particles().size(), 12u);
}

TEST_F(ParticlesTest, BadValuesAreRejectedWhenTheSceneLoads) {
  // Each entry breaks one rule, such as a reversed range in [2, 1] or a lifetime that may be zero
  // in [0, 1].
  for (const char* fields : {R"("rate": -1)", R"("lifetime": [2, 1])", R"("lifetime": [0, 1])", R"("speed": [-1, 1])",
                             R"("spread": 200)", R"("start_size": -0.1)", R"("max_particles": -5)"}) {
    std::string error = load_error(
        std::string(R"({"objects": [{"name": "Fx", "components": [{"type": "ParticleEmitter", )") + fields + "}]}]}");
    EXPECT_NE(error.find("Fx"), std::string::npos) << fields << ": " << error;
  }
}

// A step of any length owes at most what the emitter may hold: no count of spawns overflows.
TEST_F(ParticlesTest, AnEndlessStepOrAHugeRateSpawnsAtMostTheEmittersMaximum) {
  struct Case {
    const char* fields;
    float rate;  // set after loading, as code may (files keep it to their range)
    float dt;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // An endless step makes rate x time infinite, or not a number when the rate is 0, and 1e30 x
  // 0.02 is 2e28. None of these fits an int, so the amount has to be limited before it becomes a
  // count.
  const Case cases[] = {
      {R"("rate": 10, "max_particles": 50, "lifetime": [1, 1])", 10, inf},
      {R"("rate": 10, "max_particles": 50, "lifetime": [1, 1])", 1e30f, 0.02f},
      {R"("rate": 0, "max_particles": 50, "lifetime": [1, 1])", 0, inf},
      {R"("rate": 10, "max_particles": 50, "lifetime": [1, 1], "looping": false, "duration": 2)", 1e30f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    load_emitter(c.fields);
    frames(1);
    fx().rate = c.rate;
    // Repeated steps also show that spawns still owed from one step do not pile up past the
    // maximum in the next.
    for (int i = 0; i < 3; ++i) {
      // The second argument allows 1000 spawns, far above 50, so the emitter's own maximum is the
      // limit under test.
      const int spawned = fx().step(c.dt, 1000);
      // A negative count would be the mark of an overflowed conversion.
      EXPECT_GE(spawned, 0);
      EXPECT_LE(spawned, 50);
    }
    EXPECT_LE(fx().particles().size(), 50u);
  }
}

}  // namespace
}  // namespace mm::test
