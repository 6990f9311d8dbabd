#pragma once
// Runner commands for what the operating system tells the app: `app background`, `app
// foreground`, `app low-memory`, `app terminating` (listed with every other command in
// app/scenario.hpp). Each is handed to the engine at once, between frames, as the platform
// hands SDL's application events over.
namespace mm {

class ScenarioRunner;

void add_app_commands(ScenarioRunner& runner);

}  // namespace mm
