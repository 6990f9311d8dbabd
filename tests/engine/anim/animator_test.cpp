/*
 * Drives an Animator through a scene loaded from JSON and checks which state it is in and for how
 * long. Time moves only through frames(n), at a sixtieth of a second each, so expected times
 * follow from frame counts: 30 frames are 0.5 s. The states cover the kinds that behave
 * differently: loops, a one-shot that hands over to another state, and a one-shot that holds its
 * end. The last test loads faulty state lists and reads the load errors.
 */
#include "engine/anim/animator.hpp"

#include "engine/anim/anim.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

class AnimatorTest : public EngineTest {
 protected:
  AnimatorTest() {
    // Has to come before load, which looks up "Animator" by its type name.
    register_anim_types();
    load(R"({"objects": [{"name": "Enemy", "components": [{"type": "Animator", "default_state": "Idle", "states": [
        {"name": "Idle", "length": 2.0},
        {"name": "Walk", "length": 1.0},
        {"name": "Attack", "length": 0.5},
        {"name": "Kick", "length": 0.5, "loop": false, "next": "Idle"},
        {"name": "Death", "length": 1.5, "loop": false}]}]}]})");
    anim = &get<Animator>("Enemy");
  }
  // Belongs to the loaded scene, not to the fixture.
  Animator* anim;
};

TEST_F(AnimatorTest, RequestingThePlayingStateKeepsItsTimeAndAnotherStateRestarts) {
  anim->play("Walk");
  for (int i = 0; i < 30; ++i) {
    frames(1);
    anim->play("Walk");  // an enemy asks every frame
  }
  EXPECT_EQ(anim->current_state(), "Walk");
  EXPECT_NEAR(anim->state_time(), 0.5, 1e-9);
  // 90 frames in all make 1.5 s; over Walk's length of 1 s that is 1.5, not wrapped back to 0.5.
  frames(60);
  EXPECT_NEAR(anim->normalized_time(), 1.5, 1e-9) << "a loop's normalized time keeps counting";
  anim->Play("Attack");
  EXPECT_EQ(anim->current_state(), "Attack");
  EXPECT_DOUBLE_EQ(anim->state_time(), 0.0);
  frames(6);
  EXPECT_NEAR(anim->state_time(), 0.1, 1e-9);
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesTheStateAndItsTime) {
  anim->play("Walk");
  frames(12);
  // 12 frames have given 0.2 s. The 120 at scale 0 add nothing, and 12 more at half speed add 0.1
  // s, which makes 0.3.
  engine.set_time_scale(0.0);
  frames(120);
  EXPECT_NEAR(anim->state_time(), 0.2, 1e-9);
  engine.set_time_scale(0.5);
  frames(12);
  EXPECT_NEAR(anim->state_time(), 0.3, 1e-9);
}

TEST_F(AnimatorTest, AnUnknownStateWarnsOnceNamingTheObjectAndChangesNothing) {
  anim->play("Walk");
  frames(6);
  // Only lines logged from here on are compared, and they must equal a list of one, so a second
  // warning for the second request would fail the test.
  std::uint64_t since = engine.log().next_serial();
  anim->play("Fly");
  anim->play("Fly");
  EXPECT_EQ(log_lines(engine.log(), LogLevel::Warning, since),
            Lines{"Animator on 'Enemy': no state 'Fly' (states: Idle, Walk, Attack, Kick, Death)"});
  EXPECT_EQ(anim->current_state(), "Walk");
  EXPECT_NEAR(anim->state_time(), 0.1, 1e-9);
}

TEST_F(AnimatorTest, TheDefaultStatePlaysFromTheStartWhenTheObjectIsShownAgain) {
  EXPECT_EQ(anim->current_state(), "Idle");
  anim->play("Walk");
  frames(30);
  anim->object().set_active(false);
  frames(30);
  EXPECT_NEAR(anim->state_time(), 0.5, 1e-9) << "a hidden animator does not advance";
  anim->object().set_active(true);
  // No frame runs between showing the object and this check: the default state is back at once, in
  // place of Walk.
  EXPECT_EQ(anim->current_state(), "Idle");
  EXPECT_DOUBLE_EQ(anim->state_time(), 0.0);
}

TEST_F(AnimatorTest, AOneShotStateHandsOverToItsNextStateOrHoldsItsEnd) {
  anim->play("Kick");
  frames(24);  // 0.4 s
  EXPECT_EQ(anim->current_state(), "Kick");
  EXPECT_FALSE(anim->state_finished());
  // 36 frames make 0.6 s and Kick lasts 0.5. The 0.1 s left over is carried into Idle and not
  // dropped.
  frames(12);  // 0.6 s: 0.1 s into Idle
  EXPECT_EQ(anim->current_state(), "Idle");
  EXPECT_NEAR(anim->state_time(), 0.1, 1e-9);

  anim->play("Death");
  // 2 s against a length of 1.5 s. Death has no next state, so its normalized time stops at
  // exactly 1, where a loop's would go on.
  frames(120);
  EXPECT_EQ(anim->current_state(), "Death");
  EXPECT_TRUE(anim->state_finished());
  EXPECT_DOUBLE_EQ(anim->normalized_time(), 1.0);
}

TEST_F(AnimatorTest, SpeedScalesStateTime) {
  anim->play("Walk");
  anim->set_speed(2.0f);
  // 0.5 s of frames at speed 2 gives 1 s of state time.
  frames(30);
  EXPECT_NEAR(anim->state_time(), 1.0, 1e-9);
}

TEST_F(AnimatorTest, BadStateListsAreLoadErrorsThatSayWhatIsWrong) {
  // The extra text is placed after the states list, inside the component, so a case can add
  // another field.
  struct Case {
    const char* states;
    const char* extra;
    const char* message;
  };
  // In the fourth case A and B are both one-shots and hand over to each other, so no state would
  // ever come to rest.
  const Case cases[] = {
      {R"([{"name": "A"}, {"name": "A"}])", "", "'A' is listed twice"},
      {R"([{"name": "A", "length": 0}])", "", "length must be above 0"},
      {R"([{"name": "A", "loop": false, "next": "B"}])", "", "next state 'B' is not in the list"},
      {R"([{"name": "A", "loop": false, "next": "B"}, {"name": "B", "loop": false, "next": "A"}])", "",
       "loop without a looping state"},
      {R"([{"name": "A"}])", R"(, "default_state": "Run")", "default_state 'Run'"},
  };
  for (const Case& c : cases) {
    std::string error =
        load_error(std::string(R"({"objects": [{"name": "Hero", "components": [{"type": "Animator", "states": )") +
                   c.states + c.extra + "}]}]}");
    EXPECT_NE(error.find("Hero"), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace mm::test
