// Key shortcuts press their own button, and only when a tap at the button could.
#include <functional>

#include "engine/input/input_system.hpp"
#include "engine/ui/key_shortcut.hpp"
#include "engine/ui/ui_system.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

// A pauses (shows the panel), B resumes (hides it), C is a third button's.
class Flow : public Behaviour {
 public:
  // Filled from the "panel" field of the scene. A and B use it unchecked, so a scene whose buttons
  // call them must name an existing object.
  Ref<SceneObject> panel;
  void A() {
    journal().push_back("A");
    panel->set_active(true);
  }
  void B() {
    journal().push_back("B");
    panel->set_active(false);
  }
  void C() { journal().push_back("C"); }
  // The scene refers to these names, with operations written as "KeyFlow.A" because the fixture
  // registers the type as KeyFlow.
  static void describe(TypeBuilder<Flow>& t) {
    t.field("panel", &Flow::panel).op("A", &Flow::A).op("B", &Flow::B).op("C", &Flow::C);
  }
};

// Covers the UI only while on is set. It belongs to the engine, not to the scene, so loading a
// scene does not reset it.
class Cover : public EngineSystem, public UIOverlay {
 public:
  bool on = false;
  bool covers_ui() const override { return on; }
};

// Rects anchored at the bottom-left corner: positions are pixels of the 1280 x 720 screen.
std::string button(const char* name, int x, int y, const char* op, const char* shortcut) {
  // op is the operation name after "KeyFlow.", and shortcut is pasted in as bare fields of the
  // KeyShortcut. Pause at (1100, 600) spans x 1100 to 1200 and y 600 to 700.
  return std::string(R"({"name": ")") + name + R"(", "components": [
      {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" +
         std::to_string(x) + ", " + std::to_string(y) + R"(], "size": [100, 100]},
      {"type": "Image"}, {"type": "Button", "onClick": [{"target": "Flow", "call": "KeyFlow.)" +
         op + R"("}]},
      {"type": "KeyShortcut", )" +
         shortcut + "}]}";
}

class Shortcuts : public EngineTest {
 public:
  Shortcuts() {
    register_ui_types();
    register_type<Flow, Behaviour>("KeyFlow");
    input = &engine.add_system(std::make_unique<InputSystem>());
    ui = &engine.add_system(std::make_unique<UISystem>());
    cover = &engine.add_system(std::make_unique<Cover>());
    // The pause button in a corner; the panel it opens covers the screen and holds the
    // resume button on the same key.
    load(R"({"objects": [{"name": "Flow", "components": [{"type": "KeyFlow", "panel": "Panel"}]},)" +
         button("Pause", 1100, 600, "A", R"("key": "Pause", "focusLost": true)") + "," +
         R"({"name": "Panel", "active": false, "components": [
              {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, {"type": "Image"}],
            "children": [)" +
         button("Resume", 500, 300, "B", R"("key": "Pause")") + "]}]}");
    // One frame runs and the journal is cleared, so a test starts with nothing recorded.
    frames(1);
    journal().clear();
  }
  // The key is down for one frame and up for the next, so each call counts as a new press and
  // leaves the key up.
  void press(const char* key) {
    input->script().key(key, true);
    frames(1);
    input->script().key(key, false);
    frames(1);
  }
  std::vector<std::string> taken() {
    auto j = journal();
    journal().clear();
    return j;
  }
  // The result is dereferenced unchecked, so the path must exist in the loaded scene.
  SceneObject& at(const char* path) { return *engine.scene()->find_path(path); }

  InputSystem* input;
  UISystem* ui;
  Cover* cover;
};

using Seen = std::vector<std::string>;

TEST_F(Shortcuts, OnePressPausesTheNextResumesAndNeverBothInOneFrame) {
  // Pause and Resume listen to the same key. A shows the panel and so brings Resume within reach
  // during that very frame; a press that was not used up would run B too and close the panel
  // again.
  press("Pause");
  EXPECT_EQ(taken(), Seen{"A"});
  EXPECT_TRUE(at("Panel").active_self());
  frames(3);
  EXPECT_EQ(taken(), Seen{}) << "a held key presses once";
  press("Pause");  // the pause button lies under the panel now; the resume button answers
  EXPECT_EQ(taken(), Seen{"B"});
  EXPECT_FALSE(at("Panel").active_self());
  // No shortcut in this scene uses this key.
  press("Fire");
  EXPECT_EQ(taken(), Seen{});
}

TEST_F(Shortcuts, TheKeyDoesNothingWhereATapOnTheButtonCouldNot) {
  // Each case spoils one condition for a tap, and why is the reason that reachable must then give.
  struct Case {
    const char* name;
    std::function<void(Shortcuts&)> make;
    ClickResult why;
  };
  const Case cases[] = {
      {"the button's object inactive", [](Shortcuts& t) { t.at("Pause").set_active(false); }, ClickResult::Inactive},
      {"the button disabled", [](Shortcuts& t) { t.at("Pause").get_component<Button>()->set_enabled(false); },
       ClickResult::Inactive},
      {"not interactable", [](Shortcuts& t) { t.at("Pause").get_component<Button>()->interactable = false; },
       ClickResult::NotInteractable},
      {"under a panel", [](Shortcuts& t) { t.at("Panel").set_active(true); }, ClickResult::Hidden},
      {"under an overlay", [](Shortcuts& t) { t.cover->on = true; }, ClickResult::Covered},
  };
  for (const Case& c : cases) {
    // Loading again gives each case fresh objects, so the state set by the previous one does not
    // carry over.
    load(R"({"objects": [{"name": "Flow", "components": [{"type": "KeyFlow", "panel": "Panel"}]},)" +
         button("Pause", 1100, 600, "A", R"("key": "Pause", "focusLost": true)") + "," +
         R"({"name": "Panel", "active": false, "components": [
              {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, {"type": "Image"}]}]})");
    // The overlay survives the load, so it is switched off by hand.
    cover->on = false;
    frames(1);
    c.make(*this);
    // Asks for the reason without pressing anything, which leaves the journal empty for the check
    // below.
    EXPECT_EQ(ui->reachable(*at("Pause").get_component<Button>()), c.why) << c.name;
    // Pause answers to both the key and the loss of focus, so both are tried, and neither may get
    // through.
    press("Pause");
    input->script().focus_lost();
    frames(1);
    EXPECT_EQ(taken(), Seen{}) << c.name;
  }
}

TEST_F(Shortcuts, FocusLossPressesOnlyTheButtonsThatAskForIt) {
  // Pause sets focusLost and Resume does not, so the loss can pause the game but not resume it.
  input->script().focus_lost();
  frames(1);
  EXPECT_EQ(taken(), Seen{"A"});
  frames(1);
  EXPECT_EQ(taken(), Seen{}) << "the loss is reported in one frame only";
  input->script().focus_lost();  // paused: the pause button is covered, resume does not ask
  frames(1);
  EXPECT_EQ(taken(), Seen{});
  // Had the second loss reached Resume, B would have hidden the panel.
  EXPECT_TRUE(at("Panel").active_self());
}

TEST_F(Shortcuts, APressThatPressedAButtonIsTakenFromTheOthersAndFromGameCode) {
  // Both buttons call C on the same key, written once as Fire and once as fire. The panel field
  // points at Flow itself because C never uses it.
  load(R"({"objects": [{"name": "Flow", "components": [{"type": "KeyFlow", "panel": "Flow"}]},)" +
       button("First", 100, 100, "C", R"("key": "Fire")") + "," + button("Second", 300, 100, "C", R"("key": "fire")") +
       "]}");
  frames(1);
  input->script().key("Fire", true);
  frames(1);
  // A single C shows that only one of the two buttons was pressed.
  EXPECT_EQ(taken(), Seen{"C"});
  // Only the press is used up. Game code no longer sees the key go down in this frame, but still
  // sees it held.
  EXPECT_FALSE(touch_controls(engine).key_pressed("Fire"));
  EXPECT_TRUE(touch_controls(engine).key_held("Fire"));
}

TEST_F(Shortcuts, AShortcutOnAnObjectWithoutAButtonSaysSoOnce) {
  load(R"({"objects": [{"name": "Bare", "components": [{"type": "KeyShortcut", "key": "Pause"}]}]})");
  frames(1);
  // Pressing the key must not add a second error to the one counted below.
  press("Pause");
  EXPECT_EQ(engine.log().count(LogLevel::Error), 1u);
  EXPECT_EQ(
      std::prev(engine.log().end())->text,
      "KeyShortcut on 'Bare': the object has no Button or Toggle for the key \"Pause\" to press; it does nothing");
}

// A fire button that its key holds: A when it goes down, C when it comes up.
std::string hold_button(const char* name, int x, int y) {
  // There is no onClick here: A and C come from the press and the release, so the journal shows
  // both ends of the hold separately.
  return std::string(R"({"name": ")") + name + R"(", "components": [
      {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" +
         std::to_string(x) + ", " + std::to_string(y) + R"(], "size": [100, 100]},
      {"type": "Image"}, {"type": "Button", "onPress": [{"target": "Flow", "call": "KeyFlow.A"}],
       "onRelease": [{"target": "Flow", "call": "KeyFlow.C"}]},
      {"type": "KeyShortcut", "key": "Fire", "hold": true}]})";
}

// The base constructor runs first and sets up the types, the systems and the pause scene; this one
// then loads its own scene on top of that setup. Shown takes the panel's place for A, so that
// pressing Fire does not cover the button, while Panel is left for tests that do want it covered.
class HoldShortcuts : public Shortcuts {
 public:
  HoldShortcuts() {
    // Flow.A shows the panel; here the panel is a stand-in that covers nothing.
    load(R"({"objects": [{"name": "Flow", "components": [{"type": "KeyFlow", "panel": "Shown"}]},)" +
         hold_button("Fire", 1100, 40) + "," + R"({"name": "Shown", "active": false},
         {"name": "Panel", "active": false, "components": [
            {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, {"type": "Image"}]}]})");
    frames(1);
    journal().clear();
  }
  // Changes the key once and runs one frame. Unlike press, it leaves the key down until key(false)
  // is called.
  void key(bool down) {
    input->script().key("Fire", down);
    frames(1);
  }
  // Looked up on each call, by the name of the object, which happens to be the name of the key as
  // well.
  KeyShortcut& shortcut() { return *at("Fire").get_component<KeyShortcut>(); }
  using EngineTest::frames;
};

TEST_F(HoldShortcuts, AHeldKeyPressesOnceAndLettingGoReleases) {
  key(true);
  EXPECT_EQ(taken(), Seen{"A"});
  EXPECT_TRUE(at("Fire").get_component<Button>()->pressed());
  // The key stays down throughout, so a shortcut that pressed again on every frame would add five
  // more entries.
  frames(5);
  EXPECT_EQ(taken(), Seen{}) << "held: no second press, no release";
  key(false);
  EXPECT_EQ(taken(), Seen{"C"});
  EXPECT_FALSE(shortcut().holding());
  EXPECT_FALSE(at("Fire").get_component<Button>()->pressed());
}

TEST_F(HoldShortcuts, AKeyHeldWhileTheButtonIsHiddenPressesItOnceItCanBeTapped) {
  at("Panel").set_active(true);
  // The key goes down while the panel covers the button. With hold the press is not lost but waits
  // for as long as the key stays down.
  key(true);
  frames(3);
  EXPECT_EQ(taken(), Seen{}) << "under the panel";
  // Uncovering the button is enough; no new key event is sent before the A.
  at("Panel").set_active(false);
  frames(1);
  EXPECT_EQ(taken(), Seen{"A"});
  key(false);
  EXPECT_EQ(taken(), Seen{"C"});
}

TEST_F(HoldShortcuts, LettingGoReleasesEvenWhenTheButtonStoppedBeingLiveMeanwhile) {
  // make ends the hold in its own way, and the journal must then contain exactly one C.
  struct Case {
    const char* name;
    std::function<void(HoldShortcuts&)> make;
  };
  const Case cases[] = {
      // The control set going off: the shortcut itself stops, and releases at once.
      {"its object switched off", [](HoldShortcuts& t) { t.at("Fire").set_active(false); }},
      // Only the button: the key's release still reaches it.
      {"the button disabled",
       [](HoldShortcuts& t) {
         t.at("Fire").get_component<Button>()->set_enabled(false);
         // Two frames with the button disabled and the key still down must not release it. The C
         // compared after make therefore comes from key(false).
         t.frames(2);
         EXPECT_EQ(t.taken(), Seen{}) << "nothing until the key comes up";
         t.key(false);
       }},
  };
  for (const Case& c : cases) {
    // Both cases use the same scene, so the object and the button are switched back on before the
    // key goes down again.
    at("Fire").set_active(true);
    at("Fire").get_component<Button>()->set_enabled(true);
    frames(1);
    key(true);
    EXPECT_EQ(taken(), Seen{"A"}) << c.name;
    c.make(*this);
    // For the object switched off, no frame has run since set_active(false), so the release has to
    // happen within that call.
    EXPECT_EQ(taken(), Seen{"C"}) << c.name;
    EXPECT_FALSE(shortcut().holding()) << c.name;
    // In the first case the key is still down here, and its coming up must not add a second C. In
    // the second it is already up, so nothing changes.
    key(false);
    frames(1);
    EXPECT_EQ(taken(), Seen{}) << c.name << ": released once";
  }
}

}  // namespace
}  // namespace mm::test
