/*
 * Plays a user's part by feeding scripted input or clicking controls. The key, axis, pointer, tap
 * and focus commands write to the input system's ScriptInput, which is read at the next frame's
 * input step, so a scenario must run a frame before it looks for the effect. The click command
 * instead hands the control to the UI system within the command itself. Arguments are checked by
 * the shared helpers, and a missing system ends the line with an error.
 */
#include "app/commands_input.hpp"

#include "app/command_args.hpp"
#include "engine/input/input_system.hpp"
#include "engine/ui/ui_system.hpp"

namespace mm {

namespace {

using Args = ScenarioRunner::Args;
using arg::need;
using arg::number;

ScriptInput& script(ScenarioRunner& r) {
  auto* input = r.engine().system<InputSystem>();
  if (!input) throw ScenarioError("the engine has no input system");
  return input->script();
}

bool down_or_up(const Token& t, const char* usage) { return arg::word(t, {"down", "up"}, usage) == 0; }

// The axis names as a scenario line writes them: Horizontal, Vertical, "Look X", "Look Y".
std::string axis_list() {
  std::string out;
  for (std::string_view name : TouchControls::kAxisNames) {
    if (!out.empty()) out += ", ";
    // A name with a space has to be quoted to stay one word on a scenario line, so it is listed
    // the way it must be typed.
    bool quote = name.find(' ') != std::string_view::npos;
    out += quote ? "\"" + std::string(name) + "\"" : std::string(name);
  }
  return out;
}

// Takes the first Button or Toggle in component order; other kinds of Selectable are passed over.
Selectable& clickable_on(SceneObject& o) {
  for (const auto& c : o.components())
    if (dynamic_cast<Button*>(c.get()) || dynamic_cast<Toggle*>(c.get())) return static_cast<Selectable&>(*c);
  throw ScenarioError("object '" + o.path() + "' has no Button");
}

}  // namespace

void add_input_commands(ScenarioRunner& runner) {
  runner.add_command("key", [](ScenarioRunner& r, const Args& a) {
    const char* usage = "key down|up NAME";
    need(a, 2, usage);
    script(r).key(a[1].text, down_or_up(a[0], usage));
  });
  runner.add_command("axis", [](ScenarioRunner& r, const Args& a) {
    const char* usage = "axis NAME VALUE";
    need(a, 2, usage);
    // The script answers false for an axis name it does not know, and the error then lists the
    // names that can be used.
    if (!script(r).axis(a[0].text, number(a[1], usage)))
      throw ScenarioError("unknown axis '" + a[0].text + "' (axes: " + axis_list() + ")");
  });
  runner.add_command("pointer", [](ScenarioRunner& r, const Args& a) {
    const char* usage = "pointer down|up X Y, or pointer move X Y";
    need(a, 3, usage);
    glm::vec2 at(number(a[1], usage), number(a[2], usage));
    switch (arg::word(a[0], {"down", "up", "move"}, usage)) {
      case 0: script(r).pointer_down(at); break;
      case 1: script(r).pointer_up(at); break;
      // This is "move", index 2; arg::word has already thrown for a word outside the list.
      default: script(r).pointer_move(at); break;
    }
  });
  runner.add_command("tap", [](ScenarioRunner& r, const Args& a) {
    need(a, 1, "tap TARGET");
    SceneObject& o = arg::target(r, a[0]);
    const UIRect* rect = o.get_component<UIRect>();
    if (!rect) throw ScenarioError("object '" + o.path() + "' has no UIRect, so it has no place on the screen to tap");
    auto* ui = r.engine().system<UISystem>();
    if (!ui) throw ScenarioError("the engine has no UI system");
    // The tap aims at the centre of the rectangle and does not name the object to the UI, so
    // whatever takes input at that point receives it.
    glm::vec2 at = ui->layout().screen_rect(*rect).center();
    script(r).pointer_down(at);
    script(r).pointer_up(at);
  });
  runner.add_command("focus", [](ScenarioRunner& r, const Args& a) {
    need(a, 1, "focus lost");
    // Called for its check alone: a word other than "lost" throws, and the index is of no use.
    arg::word(a[0], {"lost"}, "focus lost");
    script(r).focus_lost();
  });
  runner.add_command("click", [](ScenarioRunner& r, const Args& a) {
    need(a, 1, "click TARGET");
    Selectable& control = clickable_on(*r.require_target(a[0].text));
    auto* ui = r.engine().system<UISystem>();
    if (!ui) throw ScenarioError("the engine has no UI system");
    ClickResult result = ui->click(control);
    // A click that does nothing is logged and does not fail the line, so a scenario that depends
    // on it must check the effect.
    if (result != ClickResult::Clicked)
      r.engine().log().infof("click {}: nothing happened ({})", a[0].text, to_string(result));
  });
}

}  // namespace mm
