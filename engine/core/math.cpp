/*
 * Converts between quaternions and Euler degrees in the y, x, z matrix order, and builds a facing
 * rotation from an orthonormal basis.
 */
#define GLM_ENABLE_EXPERIMENTAL
#include "engine/core/math.hpp"

#include <glm/gtx/euler_angles.hpp>

namespace mm {

glm::quat quat_from_euler_degrees(glm::vec3 d) {
  glm::vec3 r = glm::radians(d);
  return glm::normalize(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
}

glm::vec3 euler_degrees(glm::quat q) {
  float y = 0, x = 0, z = 0;
  glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
  glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    // Brings -180 to 180, so a half turn has one spelling.
    if (d[i] <= -180.0f) d[i] += 360.0f;
    if (d[i] > 180.0f) d[i] -= 360.0f;
    if (std::abs(d[i]) < 1e-5f) d[i] = 0.0f;
  }
  return d;
}

glm::quat look_rotation(glm::vec3 forward, glm::vec3 up) {
  float len = glm::length(forward);
  if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
  glm::vec3 f = forward / len;
  glm::vec3 r = glm::cross(up, f);
  // With up parallel to f the cross product vanishes, so world z stands in: f = (0, 1, 0) then
  // gives r = (-1, 0, 0).
  if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1), f);  // looking straight up/down
  r = glm::normalize(r);
  glm::vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: local x, y, z in world space
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace mm
