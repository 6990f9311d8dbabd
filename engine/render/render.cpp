/*
 * Registers the render module's component types and the Material record with the type registry,
 * after the core types.
 */
#include "engine/render/render.hpp"

#include "engine/data/registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/paint_set.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/renderer.hpp"

namespace mm {

// Renderer stands for the whole set: once it is found, nothing below runs, so it must not be
// registered separately beforehand.
void register_render_types() {
  // register_type keeps the first registration but would describe the type again.
  if (TypeRegistry::get().find<Renderer>()) return;
  register_core_types();
  register_type<Material>("Material");
  register_type<Renderer, Component>("Renderer");
  register_type<Camera, Component>("Camera");
  register_type<Light, Component>("Light");
  register_type<ParticleEmitter, Component>("ParticleEmitter");
  register_type<PaintSet, Component>("PaintSet");
}

}  // namespace mm
