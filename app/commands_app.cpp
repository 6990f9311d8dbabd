/*
 * Passes an operating system event named on a scenario line straight to the engine.
 */
#include "app/commands_app.hpp"

#include "app/command_args.hpp"
#include "engine/core/engine.hpp"

namespace mm {

void add_app_commands(ScenarioRunner& runner) {
  runner.add_command("app", [](ScenarioRunner& r, const ScenarioRunner::Args& a) {
    const char* usage = "app background|foreground|low-memory|terminating";
    arg::need(a, 1, usage);
    // Indexed by the position arg::word returns, so this array and the word list below must keep
    // the same order: "low-memory" is index 2, as is AppEvent::LowMemory.
    static constexpr AppEvent kEvents[] = {AppEvent::Background, AppEvent::Foreground, AppEvent::LowMemory,
                                           AppEvent::Terminating};
    r.engine().app_event(kEvents[arg::word(a[0], {"background", "foreground", "low-memory", "terminating"}, usage)]);
  });
}

}  // namespace mm
