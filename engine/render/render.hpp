#pragma once
// The render module, as data: renderer.hpp (Renderer), material.hpp (Material), texture.hpp
// (generated textures, TextureSet), mesh.hpp (procedural meshes), camera.hpp (Camera),
// light.hpp (Light), paint_set.hpp (PaintSet), particles.hpp (ParticleEmitter) and render_system.hpp (the system, the
// backend interface, the null backend).
namespace mm {

// Registers Renderer, Camera, Light, ParticleEmitter, PaintSet and the Material record. Safe to call twice.
void register_render_types();

}  // namespace mm
