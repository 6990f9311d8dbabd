#pragma once
// What the player sees: `screenshot FILE`, `expect distance A B MAX`,
// `expect camera TARGET|none` and `expect on-screen TARGET [true|false]`.
#include <string>

#include <glm/glm.hpp>

namespace mm {

class Camera;
class Engine;
class SceneObject;
class ScenarioRunner;

// Where a world point shows on the camera that renders to the screen, and whether the player
// sees it there.
struct ScreenCheck {
  const Camera* camera = nullptr;  // the screen's camera; null when none is live
  glm::vec2 pixel{0.0f};           // pixels from the bottom-left corner, y up (as `pointer` takes them)
  float ahead = 0.0f;              // metres along the camera's view direction
  bool in_front = false;           // between the camera's near and far planes
  bool inside = false;             // within the view's edges
  bool clear = false;              // no solid collider of another object on the line of sight
  std::string blocker;             // path of the object whose collider stands in the way
  bool seen() const { return camera && in_front && inside && clear; }
};

// `point` as the screen's camera (the render system's rule: Camera::current) shows it on a
// screen of `screen` pixels. The line of sight is a physics ray from the camera to the point
// that ignores triggers; a first hit on `self`, an object it is under or one under it, counts as
// seeing it. The ray sees colliders where the last physics step put them.
ScreenCheck check_on_screen(Engine& engine, glm::vec3 point, const SceneObject* self, glm::ivec2 screen);

void add_view_commands(ScenarioRunner& runner);

}  // namespace mm
