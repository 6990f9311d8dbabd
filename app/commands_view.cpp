/*
 * Lets a scenario save a picture of the screen and check distances, the current camera and whether
 * an object can be seen. For the last, the command resolves its target and passes the position to
 * check_on_screen, which projects the point and casts a physics ray towards it. The command then
 * turns the returned ScreenCheck into the report's text. The answer comes from the scene and its
 * colliders, not from drawn pixels.
 */
#include "app/commands_view.hpp"

#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "app/command_args.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"

namespace mm {

namespace {

using Args = ScenarioRunner::Args;

// The line of sight stops this short of the point (metres), so a point resting on a surface
// (a character's origin at its feet on the ground) is not hidden by that surface.
constexpr float kSightShortfall = 0.05f;

// True when one of the two is the other or lies under it.
bool same_chain(const SceneObject* a, const SceneObject* b) {
  // Both walks start at the object itself, so an object is in its own chain. Siblings under one
  // parent are not. A null on either side gives false.
  for (const SceneObject* o = a; o; o = o->parent())
    if (o == b) return true;
  for (const SceneObject* o = b; o; o = o->parent())
    if (o == a) return true;
  return false;
}

std::string show(glm::vec3 v) { return fmt::format("[{:.3f}, {:.3f}, {:.3f}]", v.x, v.y, v.z); }

// "camera PATH: pixel (x, y) of WxH, D m ahead"
std::string where_seen(const ScreenCheck& c, glm::ivec2 screen) {
  // The camera is dereferenced, so callers must have ruled out a null one first.
  std::string s = "camera " + c.camera->object().path() + ": ";
  if (c.ahead <= 0.0f) return s + fmt::format("{:.2f} m behind it", -c.ahead);
  return s + fmt::format("pixel ({:.1f}, {:.1f}) of {}x{}, {:.2f} m ahead", c.pixel.x, c.pixel.y, screen.x, screen.y,
                         c.ahead);
}

}  // namespace

// Works out in_front, inside and clear independently of each other, so a failed check can name
// every reason at once. Without a scene or a current camera the defaults come back, for which
// seen() is false. Both sides of the screen size must be above zero for the aspect ratio.
ScreenCheck check_on_screen(Engine& engine, glm::vec3 point, const SceneObject* self, glm::ivec2 screen) {
  ScreenCheck out;
  Scene* scene = engine.scene();
  out.camera = scene ? Camera::current(*scene) : nullptr;
  if (!out.camera) return out;
  const Camera& cam = *out.camera;
  glm::vec4 eye = cam.view_matrix() * glm::vec4(point, 1.0f);
  out.ahead = -eye.z;  // GL's eye space looks along -Z
  out.in_front = out.ahead >= cam.near && out.ahead <= cam.far;
  glm::vec4 clip = cam.projection(float(screen.x) / float(screen.y)) * eye;
  // For a perspective projection w is the distance ahead, so a point at or behind the eye skips
  // the division, keeping inside false and pixel at 0, 0.
  if (clip.w > 1e-6f) {
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    out.inside = std::abs(ndc.x) <= 1.0f && std::abs(ndc.y) <= 1.0f;
    // Maps -1..1 to 0..1 and then to pixels: on 1280x720, ndc (0.5, 0) becomes (0.75, 0.5), which
    // is pixel (960, 360). A point past the edges still gets a pixel, outside the screen's range.
    out.pixel = (ndc * 0.5f + 0.5f) * glm::vec2(screen);
  }
  // Clear until the ray finds a blocker, so without a physics system nothing hides the point.
  out.clear = true;
  glm::vec3 from = cam.object().position();
  float distance = glm::length(point - from);
  if (PhysicsSystem* physics = physics_of(engine); physics && distance > kSightShortfall) {
    // For a point 10 m away the ray covers 9.95 m. A hit that carries no object does not block.
    if (auto hit = physics->raycast(from, point - from, distance - kSightShortfall);
        hit && hit->object && !same_chain(hit->object, self)) {
      out.clear = false;
      out.blocker = hit->object->path();
    }
  }
  return out;
}

void add_view_commands(ScenarioRunner& runner) {
  runner.add_command("screenshot", [](ScenarioRunner& r, const Args& a) {
    arg::need(a, 1, "screenshot FILE");
    if (!r.has_window())
      throw ScenarioError(
          "screenshot needs a window: run the scenario without --headless (with no display: under xvfb-run, or "
          "with SDL_VIDEODRIVER=offscreen)");
    std::error_code ec;
    std::filesystem::path file = std::filesystem::absolute(a[0].text, ec);
    if (ec || a[0].text.empty()) throw ScenarioError("screenshot: '" + a[0].text + "' is not a file path");
    // A failure here does not throw; it shows when the screenshot itself cannot be written.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::string error;
    if (!r.screen().screenshot(file, &error))
      throw ScenarioError(error.empty() ? "screenshot: cannot write " + file.string() : error);
    r.out() << "screenshot: wrote " << file.string() << "\n";
  });

  runner.add_command("expect distance", [](ScenarioRunner& r, const Args& a) {
    const char* usage = "expect distance A B MAX";
    arg::need(a, 3, usage);
    SceneObject& first = arg::target(r, a[0]);
    SceneObject& second = arg::target(r, a[1]);
    auto max = static_cast<float>(arg::number(a[2], usage));
    if (max < 0.0f) throw ScenarioError("expect distance: MAX must not be negative (metres)");
    glm::vec3 p = first.position(), q = second.position();
    float d = glm::length(p - q);
    r.expect(d <= max, fmt::format("{} within {} m of {}", a[0].text, a[2].text, a[1].text),
             fmt::format("{} at {}, {} at {}: {:.3f} m apart", a[0].text, show(p), a[1].text, show(q), d));
  });

  runner.add_command("expect camera", [](ScenarioRunner& r, const Args& a) {
    arg::need(a, 1, "expect camera TARGET|none");
    // Quotes tell a name from the keyword: a quoted none is looked up as an object.
    bool none = !a[0].quoted && a[0].text == "none";
    SceneObject* want = none ? nullptr : r.resolve_target(a[0].text);
    const Camera* c = r.engine().scene() ? Camera::current(*r.engine().scene()) : nullptr;
    std::string found = c ? "camera " + c->object().path() : "no camera";
    // An unresolved target would fail the check below as well; this branch adds the reason to the
    // report.
    if (!none && !want) {
      r.expect(false, "the screen's camera on " + a[0].text, found + " (" + a[0].text + " refers to nothing)");
      return;
    }
    // With none, want is null and no camera's object has a null address, so any current camera
    // fails the check. Without a camera, only none passes.
    r.expect(c ? &c->object() == want : none, none ? "no camera on the screen" : "the screen's camera on " + a[0].text,
             found);
  });

  runner.add_command("expect on-screen", [](ScenarioRunner& r, const Args& a) {
    const char* usage = "expect on-screen TARGET [true|false]";
    arg::need(a, 1, 2, usage);
    bool want = a.size() == 1 || arg::boolean(a[1], usage);
    const std::string& name = a[0].text;
    std::string expected = name + (want ? " on screen" : " not on screen");
    SceneObject* o = r.resolve_target(name);
    // What is not there or not active is drawn nowhere.
    if (!o || !o->active_in_hierarchy()) {
      // A missing or inactive target is an answer, not an error: it satisfies false and fails
      // true.
      r.expect(!want, expected, o ? name + " not active" : "nothing (not active)");
      return;
    }
    glm::ivec2 screen = r.screen_size();
    ScreenCheck c = check_on_screen(r.engine(), o->position(), o, screen);
    if (!c.camera) {
      r.expect(!want, expected, "no camera on the screen");
      return;
    }
    std::string found = where_seen(c, screen);
    if (c.seen()) {
      found += "; in front, in view, nothing in between";
    } else {
      if (!c.in_front) found += fmt::format("; not in front of it ({} m to {} m ahead)", c.camera->near, c.camera->far);
      if (!c.inside) found += "; outside its view";
      if (!c.clear) found += "; hidden behind " + c.blocker;
    }
    r.expect(c.seen() == want, expected, found);
  });
}

}  // namespace mm
