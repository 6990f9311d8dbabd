// The input journal: what the sources write at a poll, applied again to fresh touch controls,
// reads back the same; writes that change nothing are left out; poll_only rests the others.
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/input_journal.hpp"
#include "engine/input/input_system.hpp"

namespace mm {
namespace {

// A device that makes the given writes at its next poll.
class Device : public InputSource {
 public:
  std::function<void(TouchControls&)> writes;
  void poll(TouchControls& c) override {
    // Calling an empty std::function throws, and a device has nothing to write in most frames.
    if (writes) writes(c);
    // Cleared after use, so the writes happen at one poll and are not repeated in the next frame.
    writes = nullptr;
  }
};

// What a reader of the controls sees, as text.
std::string reading(const TouchControls& c) {
  // Each key becomes a mark for held or not, then p if it was pressed in this frame and r if it
  // was released: "W+p" is a key that has just gone down, "W-r" one that has just been let go.
  std::string s;
  for (const char* key : {"W", "Fire", "Back"})
    s += std::string(key) + (c.key_held(key) ? "+" : "-") + (c.key_pressed(key) ? "p" : "") +
         (c.key_released(key) ? "r" : "") + " ";
  for (auto axis : TouchControls::kAxisNames) s += std::to_string(c.axis(axis)) + " ";
  for (const Touch& t : c.touches())
    s += "touch" + std::to_string(t.id) + "@" + std::to_string(t.position.x) + "," + std::to_string(t.position.y) +
         (t.began ? "b" : "") + (t.ended ? "e" : "") + " ";
  s += "pointer@" + std::to_string(c.pointer_position().x) + (c.focus_lost() ? " focus-lost" : "");
  return s;
}

TEST(InputJournal, EveryKindOfWriteReplaysToTheSameReading) {
  // The frames build on one another and must run in this order: touch 0 goes down in the first,
  // moves in the second and lifts in the third, and W stays held from the first to the fourth.
  const std::function<void(TouchControls&)> frames[] = {
      [](TouchControls& c) {
        c.set_key(InputOrigin::Keyboard, "W", true);
        c.set_axis(InputOrigin::Keyboard, "Vertical", 1.0f);
        c.set_axis(InputOrigin::Gamepad, "Look X", -0.25f);
        c.touch_down(0, {100, 200});
        c.touch_down(3, {500, 50});
      },
      [](TouchControls& c) {
        c.set_key(InputOrigin::Gamepad, "Fire", true);
        c.touch_move(0, {150, 210});
        c.touch_up(3, {510, 60});
        c.set_axis(InputOrigin::Script, "Horizontal", 2.0f);  // clamped the same both times
      },
      [](TouchControls& c) {
        c.touch_up(0, {150, 210});
        c.hover({700, 300});
        c.release_all(InputOrigin::Gamepad);
        c.lose_focus();
      },
      [](TouchControls& c) { c.set_key(InputOrigin::Keyboard, "W", false); },
  };
  // Both live through all frames, so a write lost in one frame can still show as a difference in a
  // later one. The journal is new for each frame.
  TouchControls live, replayed;
  for (std::size_t i = 0; i < std::size(frames); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    InputJournal journal;
    // Comes before the journal is attached, so it is not recorded; the replay has to call
    // begin_frame itself to get the same pressed, released, began and ended marks.
    live.begin_frame();
    live.set_journal(&journal);
    frames[i](live);
    // Detached before the local journal goes out of scope, so that live keeps no pointer to it.
    live.set_journal(nullptr);
    replayed.begin_frame();
    for (const InputEvent& e : journal) apply(replayed, e);
    EXPECT_EQ(reading(replayed), reading(live));
    EXPECT_FALSE(journal.empty());
  }
}

TEST(InputJournal, WritesThatChangeNothingAreLeftOut) {
  TouchControls c;
  InputJournal journal;
  // Written before the journal is attached, so these two set the starting state and are not
  // recorded.
  c.set_axis(InputOrigin::Keyboard, "Vertical", 0.5f);
  c.set_key(InputOrigin::Keyboard, "W", true);
  c.set_journal(&journal);
  c.set_axis(InputOrigin::Keyboard, "Vertical", 0.5f);  // as it is
  c.set_key(InputOrigin::Keyboard, "Fire", false);      // not held by anyone
  // Keys are held per origin: the keyboard holds W, so a release by the gamepad changes nothing.
  c.set_key(InputOrigin::Gamepad, "W", false);          // held, but not by the gamepad
  EXPECT_TRUE(journal.empty());
  c.set_key(InputOrigin::Keyboard, "W", false);
  c.set_axis(InputOrigin::Keyboard, "Vertical", 0.0f);
  EXPECT_EQ(journal.size(), 2u);
}

TEST(InputJournal, TheInputSystemJournalsItsSourcesAndCanPollOneAlone) {
  Engine engine(EngineConfig{0, false});
  auto& input = engine.add_system(std::make_unique<InputSystem>());
  // add_source returns the base type, and the cast gets back the Device just created. The input
  // system owns it, so the reference is good only as long as that system lives.
  auto& a = static_cast<Device&>(input.add_source(std::make_unique<Device>()));
  auto& b = static_cast<Device&>(input.add_source(std::make_unique<Device>()));
  InputJournal journal;
  input.record_into(&journal);
  a.writes = [](TouchControls& c) { c.set_key(InputOrigin::Keyboard, "W", true); };
  b.writes = [](TouchControls& c) { c.touch_down(1, {1, 2}); };
  engine.frame(1.0 / 60.0);
  ASSERT_EQ(journal.size(), 2u);
  // The sources are polled in the order they were added, so the key of a comes before the touch of
  // b.
  EXPECT_EQ(journal[0].kind, InputEvent::Kind::Key);
  EXPECT_EQ(journal[1].kind, InputEvent::Kind::TouchDown);
  journal.clear();
  // The writes of b were used up in the frame before, so an entry in the journal could now come
  // only from a.
  input.poll_only(&b);
  a.writes = [](TouchControls& c) { c.set_key(InputOrigin::Keyboard, "Fire", true); };
  engine.frame(1.0 / 60.0);
  EXPECT_TRUE(journal.empty()) << "the rested source was polled";
  EXPECT_FALSE(input.controls().key_held("Fire"));
  input.record_into(nullptr);
  // Null lets every source be polled again. The Fire write of a was never run and is still
  // waiting, so it arrives in the next frame; the journal is detached by then and stays empty.
  input.poll_only(nullptr);
  engine.frame(1.0 / 60.0);
  EXPECT_TRUE(input.controls().key_held("Fire"));
  EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace mm
