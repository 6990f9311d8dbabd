#include <algorithm>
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
    // Above a second a frame is no longer a frame: physics steps are capped per frame.
    if (!(s > 0 && s <= 1)) throw ScenarioError("frame-time must be above 0 and at most 1 second, found " + a[0].text);
    r.set_frame_time(s);
  });
  runner.add_command("frames", [](ScenarioRunner& r, const arg::Args& a) {
    const char* usage = "frames N";
    arg::need(a, 1, usage);
    long n = arg::whole(a[0], usage);
    if (n < 0 || n > ScenarioRunner::kMaxFrames)
      throw ScenarioError("frames: N must be from 0 to " + std::to_string(ScenarioRunner::kMaxFrames) + ", found " +
                          a[0].text);
    r.run_frames(n);
  });
  runner.add_command("seconds", [](ScenarioRunner& r, const arg::Args& a) {
    const char* usage = "seconds S";
    arg::need(a, 1, usage);
    double s = arg::number(a[0], usage);
    if (s < 0) throw ScenarioError("seconds: S must not be negative");
    // Frames until S of frame time have passed; the slack keeps 0.5 s at 1/60 s to 30 frames.
    // The bound is checked on the double: converting a larger one to an integer is undefined.
    const double frames = std::ceil(s / r.frame_time() - 1e-6);
    if (!(frames <= static_cast<double>(ScenarioRunner::kMaxFrames)))
      throw ScenarioError("seconds: S is more than " + std::to_string(ScenarioRunner::kMaxFrames) +
                          " frames at this frame time, found " + a[0].text);
    r.run_frames(static_cast<long>(std::max(0.0, frames)));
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
