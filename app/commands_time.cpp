#include <cmath>

#include "app/command_args.hpp"
#include "app/commands_builtin.hpp"

namespace mm {

void add_time_commands(ScenarioRunner& runner) {
  runner.add_command("seed", [](ScenarioRunner& r, const arg::Args& a) {
    const char* usage = "seed N";
    arg::need(a, 1, usage);
    r.engine().reseed(static_cast<std::uint64_t>(arg::whole(a[0], usage)));
  });
  runner.add_command("frame-time", [](ScenarioRunner& r, const arg::Args& a) {
    const char* usage = "frame-time SECONDS";
    arg::need(a, 1, usage);
    double s = arg::number(a[0], usage);
    if (s <= 0) throw ScenarioError("frame-time must be above 0");
    r.set_frame_time(s);
  });
  runner.add_command("frames", [](ScenarioRunner& r, const arg::Args& a) {
    const char* usage = "frames N";
    arg::need(a, 1, usage);
    long n = arg::whole(a[0], usage);
    if (n < 0) throw ScenarioError("frames: N must not be negative");
    r.run_frames(n);
  });
  runner.add_command("seconds", [](ScenarioRunner& r, const arg::Args& a) {
    const char* usage = "seconds S";
    arg::need(a, 1, usage);
    double s = arg::number(a[0], usage);
    if (s < 0) throw ScenarioError("seconds: S must not be negative");
    // Frames until S of frame time have passed; the slack keeps 0.5 s at 1/60 s to 30 frames.
    r.run_frames(static_cast<long>(std::ceil(s / r.frame_time() - 1e-6)));
  });
  runner.add_command("expect time-scale", [](ScenarioRunner& r, const arg::Args& a) {
    const char* usage = "expect time-scale V";
    arg::need(a, 1, usage);
    double want = arg::number(a[0], usage);
    double got = r.engine().time().time_scale;
    r.expect(std::abs(got - want) <= 1e-4, "time scale " + a[0].text, nlohmann::json(got).dump());
  });
}

}  // namespace mm
