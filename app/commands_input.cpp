#include "app/commands_input.hpp"

#include <cstdlib>

#include "app/scenario.hpp"
#include "engine/input/input_system.hpp"
#include "engine/ui/ui_system.hpp"

namespace mm {

namespace {

using Args = ScenarioRunner::Args;

void need(const Args& a, std::size_t count, const char* usage) {
  if (a.size() != count) throw ScenarioError(std::string("usage: ") + usage);
}

float number(const Token& t, const char* usage) {
  char* end = nullptr;
  double d = std::strtod(t.text.c_str(), &end);
  if (t.quoted || t.text.empty() || *end != '\0')
    throw ScenarioError("'" + t.text + "' is not a number (usage: " + usage + ")");
  return static_cast<float>(d);
}

ScriptInput& script(ScenarioRunner& r) {
  auto* input = r.engine().system<InputSystem>();
  if (!input) throw ScenarioError("the engine has no input system");
  return input->script();
}

bool down_or_up(const Token& t, const char* usage) {
  if (t.text == "down") return true;
  if (t.text == "up") return false;
  throw ScenarioError(std::string("usage: ") + usage);
}

// The axis names as a scenario line writes them: Horizontal, Vertical, "Look X", "Look Y".
std::string axis_list() {
  std::string out;
  for (std::string_view name : TouchControls::kAxisNames) {
    if (!out.empty()) out += ", ";
    bool quote = name.find(' ') != std::string_view::npos;
    out += quote ? "\"" + std::string(name) + "\"" : std::string(name);
  }
  return out;
}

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
    if (!script(r).axis(a[0].text, number(a[1], usage)))
      throw ScenarioError("unknown axis '" + a[0].text + "' (axes: " + axis_list() + ")");
  });
  runner.add_command("pointer", [](ScenarioRunner& r, const Args& a) {
    const char* usage = "pointer down|up X Y, or pointer move X Y";
    need(a, 3, usage);
    glm::vec2 at(number(a[1], usage), number(a[2], usage));
    if (a[0].text == "move") script(r).pointer_move(at);
    else if (down_or_up(a[0], usage)) script(r).pointer_down(at);
    else script(r).pointer_up(at);
  });
  runner.add_command("click", [](ScenarioRunner& r, const Args& a) {
    need(a, 1, "click TARGET");
    Selectable& control = clickable_on(*r.require_target(a[0].text));
    auto* ui = r.engine().system<UISystem>();
    if (!ui) throw ScenarioError("the engine has no UI system");
    ClickResult result = ui->click(control);
    if (result != ClickResult::Clicked)
      r.engine().log().infof("click {}: nothing happened ({})", a[0].text, to_string(result));
  });
}

}  // namespace mm
