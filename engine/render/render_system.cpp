/*
 * Builds one FrameView from the live scene each render step and passes it to the backend. gather()
 * fills the frame in order: camera views, light, draws, culling, particles. Culling writes indices
 * into the draw list, so that list must stay as it is afterwards. The frame is reused between
 * steps, so each stage clears or overwrites what it fills. The null backend copies references and
 * indices out of the frame and turns them into paths only on request.
 */
#include "engine/render/render_system.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/renderer.hpp"

namespace mm {

// Stores Refs instead of the frame's raw pointers, which may not be kept past this call. drawn_
// follows the order of frame.draws, so the culling indices copied into visible_ fit it unchanged.
void NullRenderBackend::draw(const FrameView& frame) {
  ++count_;
  camera_ = frame.camera.camera ? Ref<SceneObject>(frame.camera.camera->object()) : Ref<SceneObject>();
  drawn_.clear();
  for (const auto& d : frame.draws) drawn_.emplace_back(d.renderer->object());
  visible_.assign(frame.camera.visible.begin(), frame.camera.visible.end());
  paths_current_ = false;
  last_.targets.clear();
  for (const auto& v : frame.target_views) last_.targets.push_back(v.target);
  last_.particle_batches = frame.particles.size();
  last_.particles = frame.particle_instances.size();
}

// Builds the paths at most once per draw(); later calls return the same strings, even if an object
// has gone in between. The returned reference is to a member that the next draw() changes.
const NullRenderBackend::Frame& NullRenderBackend::last_frame() const {
  if (!paths_current_) {
    auto path_of = [](const Ref<SceneObject>& ref) { return ref ? ref.get()->path() : std::string(); };
    last_.camera = path_of(camera_);
    last_.draws.clear();
    for (const auto& ref : drawn_) last_.draws.push_back(path_of(ref));
    last_.visible.clear();
    for (std::uint32_t i : visible_) last_.visible.push_back(path_of(drawn_[i]));
    paths_current_ = true;
  }
  return last_;
}

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullRenderBackend>()) {}

void RenderSystem::set_quality(const RenderQuality& quality) {
  // NaN needs its own test because std::clamp would pass it through. A scale of 0.1 becomes 0.25.
  quality_.resolution_scale =
      std::isnan(quality.resolution_scale) ? 1.0f : std::clamp(quality.resolution_scale, 0.25f, 1.0f);
  quality_.particle_count = std::max(quality.particle_count, 0);
}

glm::mat4 view_projection(const CameraView& view, float aspect) {
  // Keeps the width above zero, since both projections divide by it.
  aspect = std::max(aspect, 1e-3f);
  // A half height of 10 at aspect 1.5 gives w = 15, a view 30 by 20 metres.
  float h = view.orthographic_size, w = h * aspect;
  glm::mat4 projection = h > 0.0f ? glm::ortho(-w, w, -h, h, view.near, view.far)
                                  : glm::perspective(glm::radians(view.field_of_view), aspect, view.near, view.far);
  return projection * view.view;
}

bool box_in_frustum(const glm::mat4& vp, glm::vec3 centre, glm::vec3 half_extent) {
  // Clip space keeps -w <= x, y, z <= w; each bound is a plane row(3) +- row(i) >= 0 in world
  // space. The box is outside when its corner nearest the plane's inside is still outside.
  glm::vec4 rows[4] = {
      glm::vec4(vp[0][0], vp[1][0], vp[2][0], vp[3][0]), glm::vec4(vp[0][1], vp[1][1], vp[2][1], vp[3][1]),
      glm::vec4(vp[0][2], vp[1][2], vp[2][2], vp[3][2]), glm::vec4(vp[0][3], vp[1][3], vp[2][3], vp[3][3])};
  for (int i = 0; i < 3; ++i)
    for (float sign : {1.0f, -1.0f}) {
      // For i = 0, sign +1 gives the plane x >= -w and sign -1 gives x <= w; i = 1 and 2 do the
      // same for y and z.
      glm::vec4 plane = rows[3] + sign * rows[i];
      glm::vec3 n(plane);
      // The last dot product is how far the box reaches along n. A centre at -2 with a reach of 3
      // sums to 1, so the box stays. Only the sign counts, so the plane needs no normalising.
      if (glm::dot(n, centre) + plane.w + glm::dot(glm::abs(n), half_extent) < 0.0f) return false;
    }
  return true;
}

namespace {

// Keeps `v.visible`'s storage so a warmed-up frame allocates nothing.
void view_of(const Camera& c, CameraView& v) {
  v.camera = &c;
  v.position = c.object().position();
  v.view = c.view_matrix();
  v.field_of_view = c.field_of_view;
  v.near = c.near;
  v.far = c.far;
  v.orthographic_size = c.orthographic_size;
  v.clear_colour = c.clear_colour;
  v.target = c.target;
  // At least one pixel each way, so the aspect division in gather() never meets zero; fractions
  // are cut off.
  v.target_size = glm::ivec2(glm::max(c.target_size, glm::vec2(1.0f)));
}

void cull(const std::vector<DrawItem>& draws, CameraView& view, float aspect) {
  // Cleared before the camera test, so a view without a camera doesn't keep the last frame's
  // indices.
  view.visible.clear();
  if (!view.camera) return;
  glm::mat4 vp = view_projection(view, aspect);
  for (std::size_t i = 0; i < draws.size(); ++i)
    if (box_in_frustum(vp, draws[i].centre, draws[i].half_extent)) view.visible.push_back(std::uint32_t(i));
}

void gather_particles(const Scene& scene, FrameView& out) {
  out.particles.clear();
  out.particle_instances.clear();
  for (const ParticleEmitter* e : ParticleEmitter::live_emitters()) {
    // The live list spans every scene. Skipping empty emitters means no batch has a count of zero.
    if (&e->scene() != &scene || e->particles().empty()) continue;
    // `first` is read before this emitter's instances are added: with 10 already there and 5
    // particles, the batch covers 10 to 14.
    ParticleBatch batch{e, e->additive, out.particle_instances.size(), e->particles().size()};
    // World-space particles already hold world positions, so they get the identity; the others
    // follow their object.
    glm::mat4 to_world = e->world_space ? glm::mat4(1.0f) : e->object().world_matrix();
    for (const Particle& p : e->particles())
      out.particle_instances.push_back(
          ParticleInstance{glm::vec3(to_world * glm::vec4(p.position, 1.0f)), e->size_at(p), e->colour_at(p)});
    out.particles.push_back(batch);
  }
}

}  // namespace

void RenderSystem::gather(const Scene& scene, FrameView& out, float screen_aspect) {
  // Drops the pointer left from the previous frame; cull() takes null as nothing visible.
  out.camera.camera = nullptr;
  if (const Camera* c = Camera::current(scene)) view_of(*c, out.camera);
  const auto& targets = Camera::target_cameras(scene);
  // Resizing instead of clearing lets the remaining views keep their `visible` storage.
  out.target_views.resize(targets.size());
  for (std::size_t i = 0; i < targets.size(); ++i) view_of(*targets[i], out.target_views[i]);
  out.light = LightView{};
  if (const Light* l = Light::current(scene))
    out.light = LightView{l->direction(), l->colour, l->intensity, l->ambient, l->fog_colour, l->fog_density};
  out.draws.clear();
  for (const Renderer* r : Renderer::live_renderers()) {
    if (&r->scene() != &scene || r->mesh.shape == MeshShape::None) continue;
    glm::mat4 world = r->object().world_matrix();
    // The mesh is centred on its origin; a rotated box's world half size is |M| times its own.
    glm::vec3 half = r->mesh.extent * 0.5f;
    glm::mat3 m(world);
    // A unit cube turned 45 degrees about y gets about 0.707 in x and z, and 0.5 in y.
    glm::vec3 half_extent = glm::abs(m[0]) * half.x + glm::abs(m[1]) * half.y + glm::abs(m[2]) * half.z;
    out.draws.push_back(DrawItem{r, &r->mesh, r->shared_material().get(), world, glm::vec3(world[3]), half_extent});
  }
  // Runs once the draw list is complete. The camera uses the screen's aspect, while each target
  // uses its own: 256 x 128 pixels gives 2.
  cull(out.draws, out.camera, screen_aspect);
  for (CameraView& v : out.target_views) cull(out.draws, v, float(v.target_size.x) / float(v.target_size.y));
  gather_particles(scene, out);
}

void RenderSystem::app_event(Engine& engine, AppEvent event) {
  if (event != AppEvent::LowMemory) return;
  std::size_t released = backend_->release_caches();
  engine.log().infof("low memory: released {} cached GPU meshes and textures (made again when next drawn)", released);
}

void RenderSystem::render(Engine& engine) {
  if (!engine.scene()) {
    // Without a scene the backend still draws, but from a fresh frame that holds no pointers into
    // an earlier scene.
    frame_ = FrameView{};
  } else {
    // Stepped before gathering, so the frame shows the particles where this step leaves them.
    ParticleEmitter::step_scene(*engine.scene(), static_cast<float>(engine.time().delta), quality_.particle_count);
    gather(*engine.scene(), frame_, backend_->screen_aspect());
  }
  // Set after both branches, because the reset above puts the default quality back.
  frame_.quality = quality_;
  backend_->draw(frame_);
}

}  // namespace mm
