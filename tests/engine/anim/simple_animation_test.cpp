/*
 * Drives a SimpleAnimation frame by frame and checks how clip weights and clip times respond to
 * Play and CrossFade. The fixture loads one object whose default clip is Idle; each test then
 * requests a clip, steps the engine and reads the weights back. Expected numbers come from
 * counting frames at 60 per second.
 */
#include "engine/anim/simple_animation.hpp"

#include "engine/anim/anim.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

class CrossFadeTest : public EngineTest {
 protected:
  CrossFadeTest() {
    register_anim_types();
    load(R"({"objects": [{"name": "Figure", "components": [{"type": "SimpleAnimation", "default_clip": "Idle",
        "fade_length": 0.3, "clips": [
          {"name": "Idle", "length": 2.0}, {"name": "Walking", "length": 1.0}, {"name": "Wave", "length": 0.5, "loop": false}]}]}]})");
    anim = &get<SimpleAnimation>("Figure");
  }
  SimpleAnimation* anim;
};

TEST_F(CrossFadeTest, WeightsMoveFromTheOldClipToTheNewOverTheFade) {
  frames(6);
  anim->CrossFade("Walking");
  // The frames field is the number to run since the previous row, not a total. The rows add up to
  // 0 + 6 + 6 + 6 + 30 = 48 frames, or 0.8 s, which is the clip time expected at the end.
  struct Step {
    int frames;
    float idle, walking;
  };
  // 0.3 s fade at 60 frames per second: 6 frames = 0.1 s = a third of the way.
  const Step steps[] = {
      {0, 1.0f, 0.0f}, {6, 2.0f / 3, 1.0f / 3}, {6, 1.0f / 3, 2.0f / 3}, {6, 0.0f, 1.0f}, {30, 0.0f, 1.0f}};
  for (const Step& s : steps) {
    frames(s.frames);
    EXPECT_NEAR(anim->weight("Idle"), s.idle, 1e-5) << "after " << s.frames;
    EXPECT_NEAR(anim->weight("Walking"), s.walking, 1e-5) << "after " << s.frames;
  }
  EXPECT_FALSE(anim->is_playing("Idle"));
  EXPECT_TRUE(anim->is_playing("Walking"));
  EXPECT_NEAR(anim->clip_time("Walking"), 0.8, 1e-9) << "the new clip started at the cross-fade";
}

TEST_F(CrossFadeTest, RequestingTheTargetEveryFrameDoesNotRestartTheFade) {
  // 18 frames are exactly the 0.3 s fade. If each request restarted it, the weight would never get
  // past one frame's share, about 1/18.
  for (int i = 0; i < 18; ++i) {
    anim->CrossFade("Walking");
    frames(1);
  }
  EXPECT_NEAR(anim->weight("Walking"), 1.0f, 1e-5);
  EXPECT_NEAR(anim->clip_time("Walking"), 0.3, 1e-9);
}

TEST_F(CrossFadeTest, FadingBackMidwayStartsFromTheWeightsReachedAndKeepsTheSumAtOne) {
  anim->CrossFade("Walking");
  frames(9);  // halfway
  // The second argument replaces the component's 0.3 s fade length, so the way back takes 30
  // frames.
  anim->CrossFade("Idle", 0.5);
  EXPECT_NEAR(anim->weight("Idle"), 0.5f, 1e-5);
  EXPECT_GT(anim->clip_time("Idle"), 0.1) << "Idle was still sounding, so it was not restarted";
  float last_idle = anim->weight("Idle");
  for (int i = 0; i < 30; ++i) {
    frames(1);
    EXPECT_NEAR(anim->weight("Idle") + anim->weight("Walking"), 1.0f, 1e-5);
    EXPECT_GE(anim->weight("Idle"), last_idle);
    last_idle = anim->weight("Idle");
  }
  EXPECT_NEAR(last_idle, 1.0f, 1e-5);
}

TEST_F(CrossFadeTest, AOneShotClipStopsPlayingAtItsEndAndARequestStartsItAgain) {
  anim->Play("Wave");
  // Wave lasts 0.5 s, which is 30 frames, so frame 31 is past its end.
  frames(31);
  EXPECT_FALSE(anim->is_playing("Wave"));
  anim->CrossFade("Wave");
  EXPECT_TRUE(anim->is_playing("Wave"));
  EXPECT_DOUBLE_EQ(anim->clip_time("Wave"), 0.0);
}

TEST_F(CrossFadeTest, AnUnknownClipWarnsOnceAndChangesNothing) {
  anim->CrossFade("Walking");
  frames(6);
  // Only lines logged from this serial on are compared, which leaves out anything logged while
  // loading.
  std::uint64_t since = engine.log().next_serial();
  anim->CrossFade("Run");
  anim->CrossFade("Run");
  EXPECT_EQ(log_lines(engine.log(), LogLevel::Warning, since),
            Lines{"SimpleAnimation on 'Figure': no clip 'Run' (clips: Idle, Walking, Wave)"});
  EXPECT_EQ(anim->target_clip(), "Walking");
  // 6 of 18 frames have run, so an untouched fade stands at one third.
  EXPECT_NEAR(anim->weight("Walking"), 1.0f / 3, 1e-5);
}

TEST_F(CrossFadeTest, TimeScaleZeroFreezesAFade) {
  anim->CrossFade("Walking");
  frames(9);
  engine.set_time_scale(0.0);
  // The fade needs 9 more frames, so 60 would finish it if it ran on unscaled time.
  frames(60);
  EXPECT_NEAR(anim->weight("Walking"), 0.5f, 1e-5);
}

}  // namespace
}  // namespace mm::test
