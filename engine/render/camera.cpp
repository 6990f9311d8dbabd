/*
 * Keeps one list of enabled cameras across scenes and picks from it the screen camera and those
 * that draw into textures. Enabling stamps and appends a camera, disabling or destroying removes
 * it, and the queries filter by scene. The list and stamp counter have no lock, so these calls
 * must stay on one thread. Matrices are computed afresh on each call.
 */
#include "engine/render/camera.hpp"

#include <algorithm>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.hpp"
#include "engine/data/registry.hpp"

namespace mm {

namespace {
// Live cameras of every scene (main thread); few, so a plain list.
std::vector<Camera*>& cameras() {
  static std::vector<Camera*> list;
  return list;
}
std::uint64_t next_stamp() {
  static std::uint64_t stamp = 0;
  return ++stamp;
}
}  // namespace

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("field_of_view", &Camera::field_of_view)
      .field("near", &Camera::near)
      .field("far", &Camera::far)
      .field("depth", &Camera::depth)
      .field("clear_colour", &Camera::clear_colour)
      .field("blend_time", &Camera::blend_time)
      .field("orthographic_size", &Camera::orthographic_size)
      .field("target", &Camera::target)
      .field("target_size", &Camera::target_size);
}

// Erasing a pointer that is already gone does nothing, so this is harmless after on_disable and
// keeps the list free of dangling pointers.
Camera::~Camera() { std::erase(cameras(), this); }

Camera* Camera::current(const Scene& scene) {
  Camera* best = nullptr;
  for (Camera* c : cameras()) {
    if (&c->scene() != &scene || !c->target.empty()) continue;
    // With depths 0, 0 and 1 stamped 2, 3 and 1, the depth 1 camera wins; without it, stamp 3
    // does.
    if (!best || c->depth > best->depth || (c->depth == best->depth && c->live_since_ > best->live_since_)) best = c;
  }
  return best;
}

std::vector<const Camera*> Camera::target_cameras(const Scene& scene) {
  std::vector<const Camera*> out;
  for (const Camera* c : cameras())
    if (&c->scene() == &scene && !c->target.empty()) out.push_back(c);
  return out;
}

glm::mat4 Camera::view_matrix() const {
  // Objects look along +Z with +X to their right; GL's eye space looks along -Z with +X to
  // the right, so only z flips once in the camera's own frame (lookAt would mirror x).
  const SceneObject& o = object();
  glm::mat4 world = glm::translate(glm::mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
  // The object's scale is left out, so it cannot distort the view. A point 5 metres ahead has z =
  // 5 after the inverse and -5 after the flip.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 Camera::projection(float aspect) const {
  // A zero aspect would make the view's width zero and the projection divide by it.
  aspect = std::max(aspect, 1e-3f);
  if (orthographic_size > 0.0f) {
    // Size 40 at aspect 1.5 gives w = 60, a view 120 metres wide and 80 high.
    float h = orthographic_size, w = h * aspect;
    return glm::ortho(-w, w, -h, h, near, far);
  }
  return glm::perspective(glm::radians(field_of_view), std::max(aspect, 1e-3f), near, far);
}

void Camera::created() {
  // The negated tests here also reject NaN, for which every comparison is false.
  if (!(field_of_view >= 1.0f && field_of_view <= 179.0f))
    throw std::runtime_error("field_of_view must be 1 to 179 degrees");
  if (!(near > 0.0f)) throw std::runtime_error("near must be above 0 metres");
  if (!(far > near)) throw std::runtime_error("far must be beyond near");
  if (!(blend_time >= 0.0f)) throw std::runtime_error("blend_time must not be negative");
  if (!(orthographic_size >= 0.0f))
    throw std::runtime_error("orthographic_size must not be negative (metres; 0: perspective)");
  if (!(target_size.x >= 1.0f && target_size.y >= 1.0f && target_size.x <= 4096.0f && target_size.y <= 4096.0f))
    throw std::runtime_error("target_size must be 1 to 4096 pixels each way");
}

void Camera::on_enable() {
  live_since_ = next_stamp();
  cameras().push_back(this);
}

void Camera::on_disable() { std::erase(cameras(), this); }

}  // namespace mm
