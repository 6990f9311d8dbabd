#pragma once
// Runner commands for the touch controls and the UI:
//   key down|up NAME        axis NAME VALUE        pointer down|up X Y        pointer move X Y
//   click TARGET            (a tap on the object's Button or Toggle)
//   tap TARGET              (pointer down and up at the centre of the object's UIRect on the
//                            screen: whatever is on top there takes it, as a finger's tap)
//   focus lost              (the window loses the input focus, as the platform reports it)
// Input commands are applied at the input step of the next frame. Positions are screen
// pixels from the bottom-left corner, y up; the headless screen is the UI's default size,
// 1280 x 720.
namespace mm {

class ScenarioRunner;

void add_input_commands(ScenarioRunner& runner);

}  // namespace mm
