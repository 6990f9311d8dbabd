/*
 * Chooses what the camera follows: a live target wins over the ancestor search, and null makes
 * late_update leave the camera where it is.
 */
#include "engine/kits/helicopter/helicopter_camera.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/kits/helicopter/helicopter_controller.hpp"

namespace mm {

SceneObject* HelicopterCamera::followed() const {
  if (SceneObject* t = target.get()) return t;
  for (SceneObject* o = object().parent(); o; o = o->parent())
    if (o->get_component<HelicopterController>()) return o;
  return nullptr;
}

}  // namespace mm
