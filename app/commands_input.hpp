#pragma once
// Runner commands for the touch controls and the UI:
//   key down|up NAME        axis NAME VALUE        pointer down|up X Y        pointer move X Y
//   click TARGET            (a tap on the object's Button or Toggle)
// Input commands are applied at the input step of the next frame. Positions are screen
// pixels from the bottom-left corner, y up.
namespace mm {

class ScenarioRunner;

void add_input_commands(ScenarioRunner& runner);

}  // namespace mm
