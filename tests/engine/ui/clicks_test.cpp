/*
 * Checks which button or toggle a pointer or a direct click reaches, and which bindings run as a
 * result. The fixture loads a scene of overlapping and covered buttons whose bindings call a
 * recorder, and the recorder appends a word to a shared journal. Tests script pointer events, run
 * frames so that the systems handle them, then compare the journal and empty it. Direct clicks
 * skip the pointer and return the reason for a refusal. An overlay that can be switched on shows
 * what happens when the whole UI is covered.
 */
#include "engine/input/input_system.hpp"
#include "engine/ui/ui_system.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

// Each operation leaves one word in the journal, so the order of the words is the order in which
// the bindings ran.
class Recorder : public Behaviour {
 public:
  void A() { journal().push_back("A"); }
  void B() { journal().push_back("B"); }
  void Press() { journal().push_back("press"); }
  void Release() { journal().push_back("release"); }
  // These names are the second half of calls such as "Recorder.A" in the scene text; the first
  // half is the name the fixture registers.
  static void describe(TypeBuilder<Recorder>& t) {
    t.op("A", &Recorder::A).op("B", &Recorder::B).op("Press", &Recorder::Press).op("Release", &Recorder::Release);
  }
};

// Covers nothing until a test sets on, so the other tests run as if it were absent. Taps handed to
// it are kept for comparison.
class CoverAll : public EngineSystem, public UIOverlay {
 public:
  bool on = false;
  std::vector<glm::vec2> taps;
  bool covers_ui() const override { return on; }
  void overlay_tapped(glm::vec2 p, glm::vec2) override { taps.push_back(p); }
};

// Rects anchored at the bottom-left corner, so positions are screen pixels at 1280 x 720.
std::string button(const char* name, int x, int y, const char* bindings, const char* extra = "") {
  // x and y give the lower-left corner, so a button at (100, 100) spans x 100 to 300 and y 100 to
  // 200. bindings is pasted in as bare fields of the Button; extra follows the component list and
  // must therefore start with a comma.
  return std::string(R"({"name": ")") + name + R"(", "components": [
      {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" +
         std::to_string(x) + ", " + std::to_string(y) + R"(], "size": [200, 100]},
      {"type": "Image"}, {"type": "Button", )" +
         bindings + "}]" + extra + "}";
}

class Clicks : public EngineTest {
 protected:
  // The types are registered before the load because the scene text refers to them by name.
  Clicks() {
    register_ui_types();
    register_type<Recorder, Behaviour>("Recorder");
    input = &engine.add_system(std::make_unique<InputSystem>());
    ui = &engine.add_system(std::make_unique<UISystem>());
    cover = &engine.add_system(std::make_unique<CoverAll>());
    const std::string a = R"({"target": "Rec", "call": "Recorder.A"})";
    const std::string b = R"({"target": "Rec", "call": "Recorder.B"})";
    // Under spans x 100 to 300, y 100 to 200; Over spans x 150 to 350, y 120 to 220 and comes
    // later, so it lies on top. Lock has the same rectangle as Level and an Image but no Button.
    // Fire spans x 800 to 1000, and its label reaches beyond it.
    load(R"({"objects": [{"name": "Rec", "components": [{"type": "Recorder"}]},)" +
         button("Under", 100, 100, (R"("onClick": [)" + a + "]").c_str()) + "," +
         button("Over", 150, 120, (R"("onClick": [)" + b + "]").c_str()) + "," +
         button("Level", 500, 100, (R"("onClick": [)" + a + "]").c_str()) + "," +
         R"({"name": "Lock", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
             "pivot": [0, 0], "anchoredPosition": [500, 100], "size": [200, 100]}, {"type": "Image"}]},)" +
         button("Fire", 800, 100,
                (R"("onPress": [{"target": "Rec", "call": "Recorder.Press"}],
                    "onRelease": [{"target": "Rec", "call": "Recorder.Release"}], "onClick": [)" +
                 a + "," + b + "]")
                    .c_str(),
                R"(, "children": [{"name": "Label", "components": [{"type": "UIRect", "size": [300, 20]},
                      {"type": "Text", "text": "Fire", "raycastTarget": true}]}])") +
         "]}");
    frames(1);
  }
  void down(float x, float y) { input->script().pointer_down({x, y}); }
  void up(float x, float y) { input->script().pointer_up({x, y}); }
  // Both events are queued before the one frame runs, so the press and the release are handled
  // together. Tests that need a held pointer call down and up with frames in between.
  void tap(float x, float y) {
    down(x, y);
    up(x, y);
    frames(1);
  }
  // Leaves the journal empty, so each check sees only what happened since the one before.
  std::vector<std::string> taken() { return std::exchange(journal(), {}); }
  using Seen = std::vector<std::string>;

  InputSystem* input;
  UISystem* ui;
  CoverAll* cover;
};

TEST_F(Clicks, ARunnerClickRunsTheBindingsInOrderOnlyOnALiveInteractableButton) {
  struct Case {
    const char* what;
    void (*prepare)(SceneObject&, Button&);
    ClickResult result;
    Seen seen;
  };
  const Case cases[] = {
      {"active and interactable", [](SceneObject&, Button&) {}, ClickResult::Clicked, {"press", "release", "A", "B"}},
      {"object inactive", [](SceneObject& o, Button&) { o.set_active(false); }, ClickResult::Inactive, {}},
      {"not interactable", [](SceneObject&, Button& b) { b.interactable = false; }, ClickResult::NotInteractable, {}},
      {"button disabled", [](SceneObject&, Button& b) { b.set_enabled(false); }, ClickResult::Inactive, {}},
  };
  for (const auto& c : cases) {
    SceneObject& fire = *engine.scene()->find_path("Fire");
    Button& b = *fire.get_component<Button>();
    // The cases share one scene, so what the previous case switched off has to be restored first.
    fire.set_active(true);
    b.set_enabled(true);
    b.interactable = true;
    c.prepare(fire, b);
    // No frame runs between the click and the check: the bindings have run by the time click
    // returns, and a refused click leaves no press or release either.
    EXPECT_EQ(ui->click(b), c.result) << c.what;
    EXPECT_EQ(taken(), c.seen) << c.what;
  }
}

TEST_F(Clicks, ATapPressesReleasesAndClicksTheButtonInOneFrame) {
  tap(850, 150);
  EXPECT_EQ(taken(), (Seen{"press", "release", "A", "B"}));
  // x 1020 is 20 beyond Fire's right edge at 1000, so only the label can catch it.
  tap(1020, 150);  // on the label, a child raycast target wider than the button: its button takes it
  EXPECT_EQ(taken(), (Seen{"press", "release", "A", "B"}));
  tap(1200, 600);  // nothing there
  EXPECT_EQ(taken(), Seen{});
}

TEST_F(Clicks, TheTopmostOfOverlappingButtonsWinsAndAnInactiveOneIsNotThere) {
  // (200, 150) lies inside both Under and Over.
  tap(200, 150);
  EXPECT_EQ(taken(), Seen{"B"});
  engine.scene()->find_path("Over")->get_component<Button>()->interactable = false;
  tap(200, 150);  // a non-interactable button still covers the one beneath
  EXPECT_EQ(taken(), Seen{});
  // x 120 is left of Over's edge at 150 but still inside Under.
  tap(120, 110);  // outside Over
  EXPECT_EQ(taken(), Seen{"A"});
  // Unlike a non-interactable button, an inactive one lets the tap through to Under.
  engine.scene()->find_path("Over")->set_active(false);
  tap(200, 150);
  EXPECT_EQ(taken(), Seen{"A"});
}

// Lock has nothing to run, yet its Image takes the tap meant for Level.
TEST_F(Clicks, AnImageLyingOverAButtonStopsThePointer) {
  tap(550, 150);
  EXPECT_EQ(taken(), Seen{});
  engine.scene()->find_path("Lock")->set_active(false);
  tap(550, 150);
  EXPECT_EQ(taken(), Seen{"A"});
}

TEST_F(Clicks, AHeldPressReleasesWhereverItLiftsAndClicksOnlyOverTheButton) {
  down(850, 150);
  // Three frames with the pointer down still give a single press.
  frames(3);
  EXPECT_EQ(taken(), Seen{"press"});
  EXPECT_TRUE(engine.scene()->find_path("Fire")->get_component<Button>()->pressed());
  input->script().pointer_move({10, 10});
  // Lifting away from the button runs its release but neither A nor B.
  up(10, 10);
  frames(1);
  EXPECT_EQ(taken(), Seen{"release"});
  // Pressed, then switched off: the press is dropped and nothing reaches it any more.
  down(850, 150);
  frames(1);
  engine.scene()->find_path("Fire")->set_active(false);
  up(850, 150);
  frames(1);
  EXPECT_EQ(taken(), Seen{"press"});
}

TEST_F(Clicks, ACoveringOverlayCancelsPressesAndTakesTheTapsUntilItGoes) {
  down(850, 150);
  frames(1);
  cover->on = true;
  frames(1);
  EXPECT_EQ(taken(), (Seen{"press", "release"}));  // cancelled: released, never clicked
  // The press has already been cancelled, so lifting over the button adds neither a release nor a
  // click.
  up(850, 150);
  frames(1);
  tap(200, 150);
  // A direct click is refused as well while the overlay covers the UI.
  EXPECT_EQ(ui->click(*engine.scene()->find_path("Under")->get_component<Button>()), ClickResult::Covered);
  EXPECT_EQ(taken(), Seen{});
  // Only the full tap is listed; lifting the pointer that had gone down before the overlay came
  // does not count as one.
  EXPECT_EQ(cover->taps, std::vector<glm::vec2>{glm::vec2(200, 150)});
  // A touch that went down on the overlay stays the overlay's after it goes.
  down(200, 150);
  frames(1);
  cover->on = false;
  up(200, 150);
  frames(1);
  EXPECT_EQ(taken(), Seen{});
  // A new touch after the overlay has gone reaches the button again.
  tap(200, 150);
  EXPECT_EQ(taken(), Seen{"B"});
}

TEST_F(Clicks, AToggleFlipsOnATapShowsItsCheckmarkAndRunsOnChanged) {
  load(R"({"objects": [{"name": "Rec", "components": [{"type": "Recorder"}]},
    {"name": "Sound", "components": [{"type": "Toggle", "isOn": false, "checkmark": "Sound/Tick",
       "onChanged": [{"target": "Rec", "call": "Recorder.A"}]}],
     "children": [{"name": "Tick"}]}]})");
  Toggle& t = get<Toggle>("Sound");
  SceneObject& tick = *engine.scene()->find_path("Sound/Tick");
  EXPECT_FALSE(tick.active_self());  // made to match isOn when the scene loads
  EXPECT_EQ(ui->click(t), ClickResult::Clicked);
  EXPECT_TRUE(t.is_on);
  EXPECT_TRUE(tick.active_self());
  t.interactable = false;
  EXPECT_EQ(ui->click(t), ClickResult::NotInteractable);
  EXPECT_TRUE(t.is_on);
  t.set_on(true);  // no change: no onChanged
  // One A for the three attempts: the first click ran onChanged, while the refused click and the
  // set_on without a change did not.
  EXPECT_EQ(taken(), Seen{"A"});
}

}  // namespace
}  // namespace mm::test
