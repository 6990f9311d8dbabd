#include "engine/render/render_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/renderer.hpp"

namespace mm {

void NullRenderBackend::draw(const FrameView& frame) {
  ++count_;
  last_.camera = frame.camera.camera ? frame.camera.camera->object().path() : "";
  last_.draws.clear();
  for (const auto& d : frame.draws) last_.draws.push_back(d.renderer->object().path());
}

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullRenderBackend>()) {}

void RenderSystem::set_quality(const RenderQuality& quality) {
  quality_.resolution_scale = std::isnan(quality.resolution_scale) ? 1.0f : std::clamp(quality.resolution_scale, 0.25f, 1.0f);
  quality_.particle_count = std::max(quality.particle_count, 0);
}

void RenderSystem::gather(const Scene& scene, FrameView& out) {
  out.camera = CameraView{};
  if (const Camera* c = Camera::current(scene)) {
    out.camera.camera = c;
    out.camera.position = c->object().position();
    out.camera.view = c->view_matrix();
    out.camera.field_of_view = c->field_of_view;
    out.camera.near = c->near;
    out.camera.far = c->far;
    out.camera.clear_colour = c->clear_colour;
  }
  out.light = LightView{};
  if (const Light* l = Light::current(scene))
    out.light = LightView{l->direction(), l->colour, l->intensity, l->ambient, l->fog_colour, l->fog_density};
  out.draws.clear();
  for (const Renderer* r : Renderer::live_renderers()) {
    if (&r->scene() != &scene || r->mesh.shape == MeshShape::None) continue;
    out.draws.push_back(DrawItem{r, &r->mesh, r->shared_material().get(), r->object().world_matrix()});
  }
}

void RenderSystem::render(Engine& engine) {
  if (!engine.scene()) frame_ = FrameView{};
  else gather(*engine.scene(), frame_);
  frame_.quality = quality_;
  backend_->draw(frame_);
}

}  // namespace mm
