/*
 * Registers commands that set or check one store entry by its key, as a 32-bit integer or a float.
 * Each handler checks its argument count, then parses the value, and only then touches the store,
 * so a value out of range leaves the old entry in place.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/command_args.hpp"
#include "app/commands_builtin.hpp"
#include "engine/store/store.hpp"

namespace mm {

void add_store_commands(ScenarioRunner& runner) {
  runner.add_command("store set-int", [](ScenarioRunner& r, const arg::Args& a) {
    const char* usage = "store set-int KEY V";
    arg::need(a, 2, usage);
    // The store holds 32-bit integers: a larger value is refused, not wrapped.
    const long v = arg::whole(a[1], usage);
    if (v < INT32_MIN || v > INT32_MAX)
      throw ScenarioError("store set-int: V must be a 32-bit integer (" + std::to_string(INT32_MIN) + " to " +
                          std::to_string(INT32_MAX) + "), found " + a[1].text);
    r.store().set_int(a[0].text, static_cast<std::int32_t>(v));
  });
  runner.add_command("store set-float", [](ScenarioRunner& r, const arg::Args& a) {
    const char* usage = "store set-float KEY V";
    arg::need(a, 2, usage);
    const double v = arg::number(a[1], usage);
    // Written as a negated <= so that NaN, which fails every ordered comparison, is refused along
    // with the infinities. The test is made on the double, before the cast.
    if (!(std::abs(v) <= std::numeric_limits<float>::max()))
      throw ScenarioError("store set-float: V must fit a 32-bit float (about 3.4e38 at most), found " + a[1].text);
    r.store().set_float(a[0].text, static_cast<float>(v));
  });
  runner.add_command("expect store-int", [](ScenarioRunner& r, const arg::Args& a) {
    const char* usage = "expect store-int KEY V";
    arg::need(a, 2, usage);
    long want = arg::whole(a[1], usage);
    auto got = r.store().get_int(a[0].text);
    // The wanted value is not narrowed to 32 bits, so one too large simply fails to match.
    r.expect(got == want, a[0].text + " = " + std::to_string(want), std::to_string(got));
  });
  runner.add_command("expect store-float", [](ScenarioRunner& r, const arg::Args& a) {
    const char* usage = "expect store-float KEY V";
    arg::need(a, 2, usage);
    double want = arg::number(a[1], usage);
    float got = r.store().get_float(a[0].text);
    // A float holds 0.1 as about 0.10000000149, so an exact comparison with the double would fail.
    r.expect(std::abs(got - want) <= 1e-4, a[0].text + " = " + a[1].text, nlohmann::json(got).dump());
  });
}

}  // namespace mm
