#pragma once
// Runner commands for the touch controls and the UI: `key`, `axis`, `pointer`, `click`, `tap`,
// `focus lost` (listed with every other command in app/scenario.hpp). Input commands are applied
// at the input step of the next frame. Positions are screen pixels from the bottom-left corner,
// y up; the headless screen is the UI's default size, 1280 x 720.
namespace mm {

class ScenarioRunner;

void add_input_commands(ScenarioRunner& runner);

}  // namespace mm
