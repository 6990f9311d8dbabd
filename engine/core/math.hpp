#pragma once
// Rotations in scene files and tools are Euler degrees (x, y, z), applied z, then x, then y
// (rotation = Ry * Rx * Rz): yaw about the up axis is y, as a level designer expects.
#include <climits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace mm {

glm::quat quat_from_euler_degrees(glm::vec3 degrees);
glm::vec3 euler_degrees(glm::quat q);  // each angle in (-180, 180]
// The rotation that looks along `forward` with `up` as near to up as it can be.
glm::quat look_rotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});

// x toward zero as an int, held to [lo, hi]; NaN gives lo. A double beyond an int's range
// converts with undefined behaviour, so conversions of computed values go through here.
constexpr int clamped_int(double x, int lo = INT_MIN, int hi = INT_MAX) {
  if (!(x > static_cast<double>(lo))) return lo;
  if (!(x < static_cast<double>(hi))) return hi;
  return static_cast<int>(x);
}

}  // namespace mm
