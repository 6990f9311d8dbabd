#pragma once
// Runner commands for the touch controls and the UI: `key`, `axis`, `pointer`, `click` (listed
// with every other command in app/scenario.hpp). Input commands are applied at the input step of
// the next frame. Positions are screen pixels from the bottom-left corner, y up.
namespace mm {

class ScenarioRunner;

void add_input_commands(ScenarioRunner& runner);

}  // namespace mm
