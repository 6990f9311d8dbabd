#include "engine/render/render_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/renderer.hpp"

namespace mm {

void NullRenderBackend::draw(const FrameView& frame) {
  ++count_;
  camera_ = frame.camera.camera ? Ref<SceneObject>(frame.camera.camera->object()) : Ref<SceneObject>();
  drawn_.clear();
  for (const auto& d : frame.draws) drawn_.emplace_back(d.renderer->object());
  paths_current_ = false;
  last_.targets.clear();
  for (const auto& v : frame.target_views) last_.targets.push_back(v.target);
  last_.particle_batches = frame.particles.size();
  last_.particles = frame.particle_instances.size();
}

const NullRenderBackend::Frame& NullRenderBackend::last_frame() const {
  if (!paths_current_) {
    auto path_of = [](const Ref<SceneObject>& ref) { return ref ? ref.get()->path() : std::string(); };
    last_.camera = path_of(camera_);
    last_.draws.clear();
    for (const auto& ref : drawn_) last_.draws.push_back(path_of(ref));
    paths_current_ = true;
  }
  return last_;
}

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullRenderBackend>()) {}

void RenderSystem::set_quality(const RenderQuality& quality) {
  quality_.resolution_scale =
      std::isnan(quality.resolution_scale) ? 1.0f : std::clamp(quality.resolution_scale, 0.25f, 1.0f);
  quality_.particle_count = std::max(quality.particle_count, 0);
}

namespace {

CameraView view_of(const Camera& c) {
  CameraView v;
  v.camera = &c;
  v.position = c.object().position();
  v.view = c.view_matrix();
  v.field_of_view = c.field_of_view;
  v.near = c.near;
  v.far = c.far;
  v.orthographic_size = c.orthographic_size;
  v.clear_colour = c.clear_colour;
  v.target = c.target;
  v.target_size = glm::ivec2(glm::max(c.target_size, glm::vec2(1.0f)));
  return v;
}

void gather_particles(const Scene& scene, FrameView& out) {
  out.particles.clear();
  out.particle_instances.clear();
  for (const ParticleEmitter* e : ParticleEmitter::live_emitters()) {
    if (&e->scene() != &scene || e->particles().empty()) continue;
    ParticleBatch batch{e, e->additive, out.particle_instances.size(), e->particles().size()};
    glm::mat4 to_world = e->world_space ? glm::mat4(1.0f) : e->object().world_matrix();
    for (const Particle& p : e->particles())
      out.particle_instances.push_back(
          ParticleInstance{glm::vec3(to_world * glm::vec4(p.position, 1.0f)), e->size_at(p), e->colour_at(p)});
    out.particles.push_back(batch);
  }
}

}  // namespace

void RenderSystem::gather(const Scene& scene, FrameView& out) {
  out.camera = CameraView{};
  if (const Camera* c = Camera::current(scene)) out.camera = view_of(*c);
  out.target_views.clear();
  for (const Camera* c : Camera::target_cameras(scene)) out.target_views.push_back(view_of(*c));
  out.light = LightView{};
  if (const Light* l = Light::current(scene))
    out.light = LightView{l->direction(), l->colour, l->intensity, l->ambient, l->fog_colour, l->fog_density};
  out.draws.clear();
  for (const Renderer* r : Renderer::live_renderers()) {
    if (&r->scene() != &scene || r->mesh.shape == MeshShape::None) continue;
    out.draws.push_back(DrawItem{r, &r->mesh, r->shared_material().get(), r->object().world_matrix()});
  }
  gather_particles(scene, out);
}

void RenderSystem::render(Engine& engine) {
  if (!engine.scene()) {
    frame_ = FrameView{};
  } else {
    ParticleEmitter::step_scene(*engine.scene(), static_cast<float>(engine.time().delta), quality_.particle_count);
    gather(*engine.scene(), frame_);
  }
  frame_.quality = quality_;
  backend_->draw(frame_);
}

}  // namespace mm
