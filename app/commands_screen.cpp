/*
 * Sets the size and density of a headless screen and checks that its controls can be pressed by a
 * finger. The two commands meet in the UI layout: `screen` stores pixels and dpi there, and
 * `expect touch-targets` uses them to turn rectangles into millimetres. The check gathers its
 * faults before it reports, so one run names every control that needs attention. It needs a known
 * density, a running scene and at least one target, and throws without them.
 */
#include "app/commands_screen.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include <fmt/format.h>

#include "app/command_args.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/ui_system.hpp"

namespace mm {

namespace {

using Args = ScenarioRunner::Args;

UISystem& ui_of(ScenarioRunner& r) {
  auto* ui = r.engine().system<UISystem>();
  if (!ui) throw ScenarioError("the engine has no UI system");
  return *ui;
}

bool overlap(const ScreenRect& a, const ScreenRect& b) {
  // The comparisons are strict, so rectangles that merely share an edge do not overlap: x ranges
  // 0..100 and 100..200 fail on 100 < 100.
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string path_of(const TouchTarget& t) { return t.control->object().path(); }

}  // namespace

void add_screen_commands(ScenarioRunner& runner) {
  runner.add_command("screen", [](ScenarioRunner& r, const Args& a) {
    const char* usage = "screen WIDTHxHEIGHT DPI (headless runs; a window's size is its own)";
    arg::need(a, 2, usage);
    if (r.has_window()) throw ScenarioError("screen: the window's size is the screen in a window run");
    int w = 0, h = 0;
    char rest = 0;
    // The extra %c catches trailing text: "1280x720" converts two items, while "1280x720p"
    // converts three and is refused.
    if (std::sscanf(a[0].text.c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w < 160 || h < 120 || w > 16384 || h > 16384)
      throw ScenarioError(
          fmt::format("screen: expected WIDTHxHEIGHT from 160x120 to 16384x16384, got '{}'", a[0].text));
    double dpi = arg::number(a[1], usage);
    if (!(dpi >= 50.0 && dpi <= 2000.0))
      throw ScenarioError(fmt::format("screen: expected a density of 50 to 2000 dpi, got {}", a[1].text));
    // Both words have been checked by now, so a bad density does not leave the layout with a new
    // size and the old dpi.
    UILayout& layout = ui_of(r).layout();
    layout.set_screen_size({float(w), float(h)});
    layout.set_dpi(float(dpi));
  });

  // Every control a finger can press now lies on the screen, is at least MM millimetres
  // each way, and covers no other.
  runner.add_command("expect touch-targets", [](ScenarioRunner& r, const Args& a) {
    const char* usage = "expect touch-targets MIN_MM";
    arg::need(a, 1, usage);
    double min_mm = arg::number(a[0], usage);
    const UISystem& ui = ui_of(r);
    const UILayout& layout = ui.layout();
    if (layout.dpi() <= 0.0f) throw ScenarioError("expect touch-targets: the screen's density is unknown (`screen`)");
    if (!r.engine().scene()) throw ScenarioError("expect touch-targets: no scene is running");
    std::vector<TouchTarget> targets = ui.touch_targets(*r.engine().scene());
    if (targets.empty()) throw ScenarioError("expect touch-targets: nothing on this screen takes a touch");
    const glm::vec2 screen = layout.screen_size();
    std::vector<std::string> faults;
    // Points into targets, which must therefore not grow or be reordered before the summary below.
    // The list is not empty, so the first pass of the loop sets it.
    const TouchTarget* smallest = nullptr;
    float smallest_mm = 0.0f;
    for (std::size_t i = 0; i < targets.size(); ++i) {
      const TouchTarget& t = targets[i];
      glm::vec2 size{layout.millimetres(t.rect.size().x), layout.millimetres(t.rect.size().y)};
      float least = std::min(size.x, size.y);
      if (!smallest || least < smallest_mm) {
        smallest = &t;
        smallest_mm = least;
      }
      // The shorter side decides, with 0.05 mm of slack for rounding: for a minimum of 9, a side
      // of 8.96 mm passes and one of 8.94 does not.
      if (least < min_mm - 0.05) faults.push_back(fmt::format("{} is {:.1f} x {:.1f} mm", path_of(t), size.x, size.y));
      // Half a pixel of slack on each side keeps rounding in the layout from counting as leaving
      // the screen.
      if (t.rect.min.x < -0.5f || t.rect.min.y < -0.5f || t.rect.max.x > screen.x + 0.5f ||
          t.rect.max.y > screen.y + 0.5f)
        faults.push_back(fmt::format("{} leaves the screen ({:.0f}, {:.0f})..({:.0f}, {:.0f})", path_of(t),
                                     t.rect.min.x, t.rect.min.y, t.rect.max.x, t.rect.max.y));
      // Starting at i + 1 compares each pair once and keeps a control from being tested against
      // itself.
      for (std::size_t j = i + 1; j < targets.size(); ++j)
        if (overlap(t.rect, targets[j].rect)) faults.push_back(path_of(t) + " overlaps " + path_of(targets[j]));
    }
    glm::vec2 small{layout.millimetres(smallest->rect.size().x), layout.millimetres(smallest->rect.size().y)};
    // Printed whether or not the check holds, so a passing run still shows how close the smallest
    // control is to the limit.
    r.out() << fmt::format("touch targets on {:.0f}x{:.0f} at {:.0f} dpi: {}, the smallest {} at {:.1f} x {:.1f} mm\n",
                           screen.x, screen.y, layout.dpi(), targets.size(), path_of(*smallest), small.x, small.y);
    std::string found;
    for (const auto& f : faults) found += (found.empty() ? "" : "; ") + f;
    r.expect(faults.empty(), fmt::format("every control on the screen, {} mm or more, none over another", a[0].text),
             found);
  });
}

}  // namespace mm
