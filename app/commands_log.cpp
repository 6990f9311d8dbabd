/*
 * Checks that a given line was logged since the log was last marked read, comparing whole lines.
 */
#include "app/command_args.hpp"
#include "app/commands_builtin.hpp"
#include "engine/data/json_text.hpp"

namespace mm {

void add_log_commands(ScenarioRunner& runner) {
  runner.add_command("expect log", [](ScenarioRunner& r, const arg::Args& a) {
    arg::need(a, 1, "expect log \"LINE\"");
    Log& log = r.engine().log();
    bool found = false;
    std::string last;
    for (auto it = log.begin_since(r.log_cursor()); it != log.end(); ++it) {
      if (it->text == a[0].text) found = true;
      last = it->text;
    }
    // Marked before the check, so the stretch just searched counts as read whether or not the line
    // was found, including lines logged after the match.
    r.mark_log_read();
    using Json = nlohmann::json;
    r.expect(found, "a log line " + json_dump(Json(a[0].text)),
             last.empty() ? "no line" : "none such (last: " + json_dump(Json(last)) + ")");
  });
}

}  // namespace mm
