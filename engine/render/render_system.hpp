#pragma once
// RenderSystem: at the end of each frame (the render step) steps the particle emitters by the
// frame's game time (capped by the quality's particle count), then gathers what the scene
// shows — the current camera, the cameras that render into textures, the light, every live
// renderer and the particles — and hands it to the backend. Each view carries the renderers
// whose world bounds touch its frustum (an orthographic minimap's box also bounds it by
// distance), so a backend draws only those.
//
//   engine.add_system(std::make_unique<RenderSystem>());   // null backend
//
// A GPU backend implements RenderBackend::draw; it can cache meshes by MeshDef::hash() (see
// mesh_data) and textures by Texture::key().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"

namespace mm {

class Camera;
class ParticleEmitter;
class Renderer;

struct DrawItem {
  const Renderer* renderer = nullptr;
  const MeshDef* mesh = nullptr;
  const Material* material = nullptr;
  glm::mat4 world{1.0f};  // object to world, scale included
  // World-space box around the mesh (metres): its centre and half its size each way.
  glm::vec3 centre{0.0f}, half_extent{0.0f};
};

struct CameraView {
  const Camera* camera = nullptr;  // null: no camera is live (clear to black)
  glm::vec3 position{0.0f};
  glm::mat4 view{1.0f};
  float field_of_view = 60.0f, near = 0.3f, far = 1000.0f;
  float orthographic_size = 0.0f;  // metres, half the view's height; 0: perspective
  glm::vec4 clear_colour{0.0f, 0.0f, 0.0f, 1.0f};
  std::string target;         // texture the view renders into; "" for the screen
  glm::ivec2 target_size{0};  // pixels of that texture
  // Indices into FrameView::draws of the renderers inside this view's frustum, in draw order.
  std::vector<std::uint32_t> visible;
};

// Projection times view of `view` for a viewport of width / height `aspect`, as drawn.
glm::mat4 view_projection(const CameraView& view, float aspect);
// Whether the box (centre, half size; world metres) touches the frustum of `view_projection`.
// Conservative: a box near a frustum corner may pass although it is outside.
bool box_in_frustum(const glm::mat4& view_projection, glm::vec3 centre, glm::vec3 half_extent);

// One particle as drawn: a camera-facing square.
struct ParticleInstance {
  glm::vec3 position{0.0f};  // world, metres
  float size = 0.0f;         // metres across
  glm::vec4 colour{1.0f};    // RGBA
};

// An emitter's particles: FrameView::particle_instances[first, first + count).
struct ParticleBatch {
  const ParticleEmitter* emitter = nullptr;
  bool additive = true;
  std::size_t first = 0, count = 0;
};

struct LightView {
  glm::vec3 direction{0.0f, -1.0f, 0.0f};
  glm::vec3 colour{1.0f};
  float intensity = 1.0f;
  glm::vec3 ambient{0.3f};
  glm::vec3 fog_colour{0.7f};
  float fog_density = 0.0f;
};

// How much the frame may cost, as the graphics-quality setting chooses. The GPU backend reads
// it from each frame; the null backend ignores it.
struct RenderQuality {
  // Fraction of the window's pixels (each way) the scene is drawn at, then scaled up to fill
  // the window; the UI is drawn at the full size. 0.25..1.
  float resolution_scale = 1.0f;
  int particle_count = 1000;  // most particles alive at once, for the particle effects
};

// Pointers are valid during RenderBackend::draw only.
struct FrameView {
  CameraView camera;
  // Cameras that render into textures (a minimap), drawn before `camera`, the same scene.
  std::vector<CameraView> target_views;
  LightView light;
  RenderQuality quality;
  std::vector<DrawItem> draws;           // in the order the renderers became live
  std::vector<ParticleBatch> particles;  // one per live emitter with particles, in live order
  std::vector<ParticleInstance> particle_instances;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void draw(const FrameView& frame) = 0;
  // Width / height of the screen the current camera is drawn to; frames are culled with it.
  virtual float screen_aspect() const { return 16.0f / 9.0f; }
  // Frees what the next draw makes again (GPU copies of meshes and textures); how many.
  virtual std::size_t release_caches() { return 0; }
};

// Records what each frame would have shown.
class NullRenderBackend : public RenderBackend {
 public:
  struct Frame {
    std::string camera;                // path of the camera's object, "" for none
    std::vector<std::string> draws;    // paths of every object with a mesh
    std::vector<std::string> visible;  // paths of those inside the current camera's frustum
    std::vector<std::string> targets;  // texture names of the target views
    std::size_t particle_batches = 0;  // emitters drawn
    std::size_t particles = 0;         // particles drawn
  };
  void draw(const FrameView& frame) override;
  std::size_t frame_count() const { return count_; }
  // The paths are made when asked for, not at every frame ("" for an object gone since).
  const Frame& last_frame() const;

 private:
  std::size_t count_ = 0;
  mutable Frame last_;
  Ref<SceneObject> camera_;
  std::vector<Ref<SceneObject>> drawn_;
  std::vector<std::uint32_t> visible_;  // indices into drawn_: inside the camera's frustum
  mutable bool paths_current_ = false;
};

class RenderSystem : public EngineSystem {
 public:
  explicit RenderSystem(std::unique_ptr<RenderBackend> backend = nullptr);  // null backend when none

  RenderBackend& backend() { return *backend_; }
  template <class B>
  B* backend_as() {
    return dynamic_cast<B*>(backend_.get());
  }

  // Kept within range (scale 0.25..1, particles 0 or more); applies from the next frame.
  void set_quality(const RenderQuality& quality);
  const RenderQuality& quality() const { return quality_; }

  // What the last render step handed to the backend (kept until the next one).
  const FrameView& last_frame() const { return frame_; }

  // What a frame of `scene` shows now, the current camera drawn at width / height
  // `screen_aspect`.
  static void gather(const Scene& scene, FrameView& out, float screen_aspect = 16.0f / 9.0f);

  void render(Engine& engine) override;
  // Low memory: the backend frees its caches (logged with the count).
  void app_event(Engine& engine, AppEvent event) override;

 private:
  std::unique_ptr<RenderBackend> backend_;
  FrameView frame_;  // reused so a frame allocates nothing once warmed up
  RenderQuality quality_;
};

}  // namespace mm
