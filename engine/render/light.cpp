/*
 * Tracks the enabled lights of all scenes in one list and picks, for a given scene, the one
 * enabled last. Enabling gives a light a rising stamp and adds it to the list; disabling or
 * destroying it takes it out, so the choice falls back to the latest one remaining.
 */
#include "engine/render/light.hpp"

#include <stdexcept>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/data/registry.hpp"

namespace mm {

namespace {
// Live lights of every scene (main thread); few, so a plain list.
std::vector<Light*>& lights() {
  static std::vector<Light*> list;
  return list;
}
std::uint64_t stamp = 0;  // orders lights by the moment they became live
}  // namespace

void Light::describe(TypeBuilder<Light>& t) {
  t.field("colour", &Light::colour)
      .field("intensity", &Light::intensity)
      .field("ambient", &Light::ambient)
      .field("fog_colour", &Light::fog_colour)
      .field("fog_density", &Light::fog_density);
}

Light::~Light() { std::erase(lights(), this); }

glm::vec3 Light::direction() const { return object().forward(); }

Light* Light::current(const Scene& scene) {
  Light* best = nullptr;
  for (Light* l : lights())
    if (&l->scene() == &scene && (!best || l->live_since_ > best->live_since_)) best = l;
  return best;
}

void Light::created() {
  // Written as a negation so that NaN is refused along with negative values.
  if (!(intensity >= 0.0f)) throw std::runtime_error("intensity must not be negative");
  if (!(fog_density >= 0.0f)) throw std::runtime_error("fog_density must not be negative");
}

void Light::on_enable() {
  // Enabling a light again gives it a fresh stamp, so it takes over from lights enabled in the
  // meantime.
  live_since_ = ++stamp;
  lights().push_back(this);
}

void Light::on_disable() { std::erase(lights(), this); }

}  // namespace mm
