/*
 * Loads scenes and checks which one is running and how many tagged objects it holds. The
 * expectations also work with no scene, reporting that as a result instead of throwing.
 */
#include "app/command_args.hpp"
#include "app/commands_builtin.hpp"

namespace mm {

void add_scene_commands(ScenarioRunner& runner) {
  runner.add_command("load", [](ScenarioRunner& r, const arg::Args& a) {
    arg::need(a, 1, "load SCENE");
    r.engine().load_scene(a[0].text);
  });
  runner.add_command("expect scene", [](ScenarioRunner& r, const arg::Args& a) {
    arg::need(a, 1, "expect scene NAME");
    std::string got = r.engine().scene() ? r.engine().scene()->name() : "(no scene)";
    r.expect(got == a[0].text, "scene " + a[0].text, got);
  });
  runner.add_command("expect count-tag", [](ScenarioRunner& r, const arg::Args& a) {
    const char* usage = "expect count-tag TAG N";
    arg::need(a, 2, usage);
    long want = arg::whole(a[1], usage);
    // Without a scene the count is 0, so `expect count-tag TAG 0` passes then; a scenario that
    // means an empty scene should check the scene's name too.
    long got = r.engine().scene() ? static_cast<long>(r.engine().scene()->find_all_with_tag(a[0].text).size()) : 0;
    r.expect(got == want, std::to_string(want) + " active objects tagged " + a[0].text, std::to_string(got));
  });
}

}  // namespace mm
