#pragma once
// HelicopterCamera: the camera used while flying. Put it under the helicopter object so it is
// switched on and off with it; it then follows the nearest ancestor carrying a
// HelicopterController. A camera elsewhere names its helicopter in "target". It follows like
// VehicleCamera (same fields), from farther back and higher up by default.
//
//   {"name": "Hellicopter", "components": [...], "children": [
//     {"name": "FlyCamera", "components": [{"type": "HelicopterCamera"}]}]}
#include "engine/kits/vehicles/vehicle_camera.hpp"

namespace mm {

class HelicopterCamera : public VehicleCamera {
 public:
  HelicopterCamera() {
    distance = 12.0f;
    height = 5.0f;
    look_height = 0.5f;
    follow_rate = 4.0f;
    turn_rate = 2.5f;
  }

 protected:
  SceneObject* followed() const override;
};

}  // namespace mm
