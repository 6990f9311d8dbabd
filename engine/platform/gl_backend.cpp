/*
 * Draws a gathered frame with OpenGL: target cameras into their own framebuffers first, then the
 * current camera into the window, directly or through a smaller stretched target. For each view,
 * draw_view sorts the draw items into batches of equal mesh, texture and translucency, sets the
 * uniforms, and issues one instanced call per batch, with particles between the opaque and
 * translucent passes. Meshes and textures upload on first use and stay until release_caches. All
 * batches share one instance buffer, which the mesh vertex arrays refer to, so it must exist
 * before the first mesh is uploaded. CameraBlend keeps state from frame to frame and is fed once
 * per draw, even when there is no camera.
 */
#include "engine/platform/gl_backend.hpp"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/gl_particles.hpp"
#include "engine/platform/gl_program.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/camera.hpp"

namespace mm {

// --- camera poses and blending ---

// The engine's objects look along +Z with +X to their right; GL's eye space looks along -Z,
// so the eye's z is flipped after moving into the camera's frame.
ViewPose view_pose(const CameraView& view) {
  ViewPose pose{view.position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), view.field_of_view};
  // Without a camera the rotation stays the identity and only the view's own position and field of
  // view are used.
  if (view.camera) pose.rotation = view.camera->object().rotation();
  return pose;
}

// Moves world points into the camera's frame by inverting its placement, then mirrors z. The
// mirror has to be the leftmost factor so that it acts on camera-space z: for an unrotated camera
// at the origin, a point at (0, 0, 5) ahead of it becomes (0, 0, -5).
glm::mat4 view_matrix(const ViewPose& pose) {
  glm::mat4 world = glm::translate(glm::mat4(1.0f), pose.position) * glm::mat4_cast(pose.rotation);
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

ViewPose blend_poses(const ViewPose& from, const ViewPose& to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // The curve has zero slope at both ends, so the camera starts and stops gently: t = 0.25 gives
  // 0.0625 * 2.5 = 0.156, and t = 0.5 gives 0.5.
  float s = t * t * (3.0f - 2.0f * t);
  return ViewPose{glm::mix(from.position, to.position, s), glm::slerp(from.rotation, to.rotation, s),
                  glm::mix(from.field_of_view, to.field_of_view, s)};
}

// Call once per drawn frame: the pose returned is remembered as the start of a later blend. The
// target is read afresh on each call, so a blend homes in on a camera that is itself moving.
ViewPose CameraBlend::update(const CameraView& view, double seconds) {
  ViewPose target = view_pose(view);
  if (view.camera != camera_) {
    // Read before camera_ is overwritten. The first camera, or one that follows a spell without
    // any, gets a duration of 0 and cuts in at once.
    bool had_camera = camera_ != nullptr;
    camera_ = view.camera;
    duration_ = had_camera && view.camera ? view.camera->blend_time : 0.0;
    elapsed_ = 0.0;
    // Starts from what was last on screen rather than from the old camera's pose, so a switch in
    // the middle of a blend does not jump. The switching frame itself has elapsed 0 and shows this
    // pose again.
    from_ = shown_;
  } else {
    elapsed_ += seconds;
  }
  // A zero duration makes blending() false, which also keeps the division from dividing by zero.
  shown_ = blending() ? blend_poses(from_, target, static_cast<float>(elapsed_ / duration_)) : target;
  return shown_;
}

// --- GPU resources ---

namespace {

// Plain GL names with no destructor: copies share the same buffers, and release_caches deletes
// them.
struct GpuMesh {
  GLuint vao = 0, vertices = 0, indices = 0;
  GLsizei index_count = 0;
};

// Uploaded byte for byte as the per-instance attributes. A change to a field's type must be
// matched by the attribute pointers set in mesh_for and by the shader inputs.
struct Instance {
  glm::mat4 model;
  glm::vec4 colour;
  glm::vec3 emission;
};

struct MeshHash {
  std::size_t operator()(const MeshDef& m) const { return m.hash(); }
};
struct TextureHash {
  std::size_t operator()(const TextureDef& t) const { return t.hash(); }
};

// One instanced draw call, identified by mesh, texture and translucency. The mesh pointer refers
// into Impl::meshes, whose elements keep their addresses when the map grows, but not when it is
// cleared.
struct Batch {
  const GpuMesh* mesh = nullptr;
  GLuint texture = 0;
  bool translucent = false;
  std::vector<Instance> instances;
};

}  // namespace

struct GlRenderBackend::Impl {
  bool desktop = false;
  GLuint program = 0, instance_buffer = 0, white = 0;
  // -1 is GL's "no such uniform"; setting a uniform at that location is silently ignored.
  GLint u_view_projection = -1, u_texture = -1, u_light_direction = -1, u_light_colour = -1, u_ambient = -1,
        u_fog_colour = -1, u_fog_density = -1, u_camera = -1;
  glm::ivec2 viewport{1280, 720};
  std::unordered_map<MeshDef, GpuMesh, MeshHash> meshes;
  std::unordered_map<TextureDef, GLuint, TextureHash> textures;
  std::vector<Batch> batches;  // reused; instances cleared each frame
  // The lower-resolution target of a resolution scale below 1, made on first use.
  GLuint scaled_fbo = 0, scaled_colour = 0, scaled_depth = 0;
  // Zero while no scaled target exists; draw asks for at least 1x1, so the first request differs
  // and creates it.
  glm::ivec2 scaled_size{0};
  CameraBlend blend;
  std::unique_ptr<gl::ParticlePass> particles;
  gl::RenderTargets targets;  // cameras' texture targets, by name
  // The clock's epoch value marks that nothing has been drawn yet.
  std::chrono::steady_clock::time_point last_draw{};
  int draw_calls = 0, objects = 0;

  const GpuMesh& mesh_for(const MeshDef& def);
  GLuint texture_for(const Texture& texture);
  GLuint upload(const TexturePixels& pixels);
  Batch& batch_for(const GpuMesh* mesh, GLuint texture, bool translucent);
  void fill_batches(const FrameView& frame, const std::vector<std::uint32_t>* only);
  glm::mat4 set_frame_uniforms(const FrameView& frame, const CameraView& view, const ViewPose& pose, glm::ivec2 size);
  void draw_batches(bool translucent);
  void draw_view(const FrameView& frame, const CameraView& view, const ViewPose& pose, glm::ivec2 size,
                 bool culled = true);
  void bind_scaled_target(glm::ivec2 size);
  void blit_scaled_target() const;
  void release_scaled_target();
};

// Returns the cached upload or makes one. The reference outlives later uploads and ends with
// release_caches. Needs a normal and a uv for each position.
const GpuMesh& GlRenderBackend::Impl::mesh_for(const MeshDef& def) {
  auto it = meshes.find(def);
  if (it != meshes.end()) return it->second;
  // Keep the shared data alive while it is read: the mesh cache holds it only while used.
  std::shared_ptr<const MeshData> held = mesh_data(def);
  const MeshData& data = *held;
  std::vector<float> interleaved;  // position, normal, uv: 8 floats a vertex
  interleaved.reserve(data.positions.size() * 8);
  for (std::size_t i = 0; i < data.positions.size(); ++i) {
    const glm::vec3 &p = data.positions[i], &n = data.normals[i];
    const glm::vec2& uv = data.uvs[i];
    interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  GpuMesh m;
  m.index_count = static_cast<GLsizei>(data.indices.size());
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
               GL_STATIC_DRAW);
  // 32 bytes a vertex: position at byte 0, normal at 12, uv at 24.
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(gl::kPosition);
  glVertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(gl::kNormal);
  glVertexAttribPointer(gl::kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(gl::kUv);
  glVertexAttribPointer(gl::kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glGenBuffers(1, &m.indices);
  // The vertex array records this binding, so it is made while the array is bound; drawing then
  // needs the vertex array alone to find its indices.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  // Per-instance attributes come from the one instance buffer, refilled before each call.
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer);
  // The pointers below capture the buffer bound now. Refilling it later keeps its name, so the
  // vertex arrays stay valid without being set up again.
  const GLsizei istride = sizeof(Instance);
  // A matrix attribute takes four consecutive locations, one per column, at 16-byte steps. The
  // divisor of 1 advances them once per instance instead of once per vertex.
  for (GLuint c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(gl::kModel + c);
    glVertexAttribPointer(gl::kModel + c, 4, GL_FLOAT, GL_FALSE, istride,
                          reinterpret_cast<void*>(offsetof(Instance, model) + c * sizeof(glm::vec4)));
    glVertexAttribDivisor(gl::kModel + c, 1);
  }
  glEnableVertexAttribArray(gl::kColour);
  glVertexAttribPointer(gl::kColour, 4, GL_FLOAT, GL_FALSE, istride,
                        reinterpret_cast<void*>(offsetof(Instance, colour)));
  glVertexAttribDivisor(gl::kColour, 1);
  glEnableVertexAttribArray(gl::kEmission);
  glVertexAttribPointer(gl::kEmission, 3, GL_FLOAT, GL_FALSE, istride,
                        reinterpret_cast<void*>(offsetof(Instance, emission)));
  glVertexAttribDivisor(gl::kEmission, 1);
  // Unbound so that a later index buffer binding cannot alter this vertex array.
  glBindVertexArray(0);
  return meshes.emplace(def, m).first->second;
}

GLuint GlRenderBackend::Impl::upload(const TexturePixels& pixels) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The buffer's rows run top to bottom; GL's first row is v = 0, the bottom of a face.
  const std::size_t row = static_cast<std::size_t>(pixels.width) * 4;
  // With a height of 4, source row 0 lands in row 3 and row 3 in row 0.
  std::vector<std::uint8_t> flipped(pixels.rgba.size());
  for (int y = 0; y < pixels.height; ++y)
    std::copy_n(pixels.rgba.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                flipped.begin() + static_cast<std::ptrdiff_t>((pixels.height - 1 - y) * row));
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  // Has to follow the upload of level 0, from which the smaller levels are computed; the minifying
  // filter below samples them.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return id;
}

GLuint GlRenderBackend::Impl::texture_for(const Texture& texture) {
  // The shared fallback is kept outside the map, so release_caches leaves it alone and
  // cached_textures does not count it.
  if (texture.empty()) return white;
  auto it = textures.find(texture.def());
  if (it != textures.end()) return it->second;
  return textures.emplace(texture.def(), upload(texture.pixels())).first->second;
}

// Finds the batch by linear search or appends one. Batches hold their order of first use from
// frame to frame, and that is the order they are drawn in. The returned reference is good until
// the next call, since appending may move the vector's contents.
Batch& GlRenderBackend::Impl::batch_for(const GpuMesh* mesh, GLuint texture, bool translucent) {
  for (Batch& b : batches)
    if (b.mesh == mesh && b.texture == texture && b.translucent == translucent) return b;
  batches.push_back(Batch{mesh, texture, translucent, {}});
  return batches.back();
}

// Returns the view-projection matrix it set.
glm::mat4 GlRenderBackend::Impl::set_frame_uniforms(const FrameView& frame, const CameraView& view,
                                                    const ViewPose& pose, glm::ivec2 size) {
  float aspect = size.y > 0 ? float(size.x) / float(size.y) : 1.0f;
  // The orthographic size is half the view's height: 5 in a 1280x720 viewport spans 10 units high
  // and about 17.8 wide. A size of 0 or less selects perspective. Only the pose is blended; this
  // size and the clip planes come straight from the view.
  float h = view.orthographic_size, w = h * aspect;
  glm::mat4 projection = h > 0.0f ? glm::ortho(-w, w, -h, h, view.near, view.far)
                                  : glm::perspective(glm::radians(pose.field_of_view), aspect, view.near, view.far);
  glm::mat4 vp = projection * view_matrix(pose);
  const LightView& l = frame.light;
  // Normalizing a zero vector would divide by zero, so a light without a direction shines straight
  // down.
  glm::vec3 dir = glm::length(l.direction) > 0.0f ? glm::normalize(l.direction) : glm::vec3(0, -1, 0);
  // Must come before the uniform calls, which write to the program in use.
  glUseProgram(program);
  glUniformMatrix4fv(u_view_projection, 1, GL_FALSE, glm::value_ptr(vp));
  glUniform1i(u_texture, 0);
  glUniform3fv(u_light_direction, 1, glm::value_ptr(dir));
  glm::vec3 light = l.colour * l.intensity;
  glUniform3fv(u_light_colour, 1, glm::value_ptr(light));
  glUniform3fv(u_ambient, 1, glm::value_ptr(l.ambient));
  glUniform3fv(u_fog_colour, 1, glm::value_ptr(l.fog_colour));
  glUniform1f(u_fog_density, l.fog_density);
  glUniform3fv(u_camera, 1, glm::value_ptr(pose.position));
  return vp;
}

// `only`: the indices into frame.draws to draw; null for all of them.
void GlRenderBackend::Impl::fill_batches(const FrameView& frame, const std::vector<std::uint32_t>* only) {
  // Empties the batches but keeps them and their storage, so a steady scene does not allocate
  // again each frame. Batches left empty are skipped when drawing.
  for (Batch& b : batches) b.instances.clear();
  std::size_t n = only ? only->size() : frame.draws.size();
  for (std::size_t i = 0; i < n; ++i) {
    const DrawItem& item = frame.draws[only ? (*only)[i] : i];
    const Material& m = *item.material;
    const GpuMesh& mesh = mesh_for(*item.mesh);
    // An alpha of exactly 1 counts as opaque; the texture's own alpha plays no part in the choice.
    batch_for(&mesh, texture_for(m.main_texture), m.colour.a < 1.0f)
        .instances.push_back(Instance{item.world, m.colour, m.emission});
    ++objects;
  }
}

// Into the framebuffer bound now, `size` pixels: opaque surfaces, particles, then the
// translucent surfaces.
// `culled`: draw only the view's visible renderers (its pose is the camera's own).
void GlRenderBackend::Impl::draw_view(const FrameView& frame, const CameraView& view, const ViewPose& pose,
                                      glm::ivec2 size, bool culled) {
  // Done before any draw state is set, because it may upload meshes and textures and change the GL
  // bindings.
  fill_batches(frame, culled ? &view.visible : nullptr);
  glViewport(0, 0, size.x, size.y);
  glClearColor(view.clear_colour.r, view.clear_colour.g, view.clear_colour.b, view.clear_colour.a);
  // glClear obeys the depth mask, so with writes off the depth buffer would keep its old contents.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the view flips z, so outward faces wind clockwise on screen
  glDisable(GL_BLEND);
  glm::mat4 vp = set_frame_uniforms(frame, view, pose, size);
  draw_batches(false);
  // Comes after the opaque surfaces, so their depth is already in place. The two vectors are the
  // camera's right and up directions in world space.
  draw_calls += particles->draw(frame, vp, pose.rotation * glm::vec3(1, 0, 0), pose.rotation * glm::vec3(0, 1, 0));
  // Sets again what the surface batches rely on, whatever state the particle pass left.
  glUseProgram(program);
  glEnable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Translucent surfaces are still tested against opaque depth but write none, so one does not cut
  // away another drawn after it.
  glDepthMask(GL_FALSE);
  draw_batches(true);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glUseProgram(0);
}

// Draws the non-empty batches of one kind. The program and its uniforms must be set beforehand.
void GlRenderBackend::Impl::draw_batches(bool translucent) {
  glActiveTexture(GL_TEXTURE0);
  for (Batch& b : batches) {
    if (b.translucent != translucent || b.instances.empty()) continue;
    glBindVertexArray(b.mesh->vao);
    // The array buffer binding is not part of the vertex array's state, so it is bound again for
    // the refill.
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer);
    // Each batch replaces the buffer's whole contents; GL makes sure draws already issued still
    // see the data they were given.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.instances.size() * sizeof(Instance)), b.instances.data(),
                 GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glDrawElementsInstanced(GL_TRIANGLES, b.mesh->index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.instances.size()));
    ++draw_calls;
  }
  glBindVertexArray(0);
}

void GlRenderBackend::Impl::bind_scaled_target(glm::ivec2 size) {
  // Storage is rebuilt only on a change of size, so a steady scale costs one bind a frame.
  if (size != scaled_size) {
    release_scaled_target();
    glGenFramebuffers(1, &scaled_fbo);
    glGenRenderbuffers(1, &scaled_colour);
    glGenRenderbuffers(1, &scaled_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, scaled_colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, scaled_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, scaled_fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scaled_colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaled_depth);
    scaled_size = size;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, scaled_fbo);
}

// Stretches the scaled frame over the window's back buffer, where the UI is drawn next.
void GlRenderBackend::Impl::blit_scaled_target() const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled_fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Copies colour alone; the scene's depth does not reach the window. Linear filtering smooths the
  // stretch.
  glBlitFramebuffer(0, 0, scaled_size.x, scaled_size.y, 0, 0, viewport.x, viewport.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, viewport.x, viewport.y);
}

// Harmless when there is no target. Zeroing the size makes the next bind create a new one.
void GlRenderBackend::Impl::release_scaled_target() {
  if (!scaled_fbo) return;
  glDeleteFramebuffers(1, &scaled_fbo);
  glDeleteRenderbuffers(1, &scaled_colour);
  glDeleteRenderbuffers(1, &scaled_depth);
  scaled_fbo = scaled_colour = scaled_depth = 0;
  scaled_size = glm::ivec2(0);
}

GlRenderBackend::GlRenderBackend(bool desktop_gl) : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  d.desktop = desktop_gl;
  std::string error;
  d.program = gl::build_program(gl::lit_vertex_source(), gl::lit_fragment_source(), desktop_gl, &error);
  if (!d.program) throw std::runtime_error("render backend: " + error);
  auto uniform = [&](const char* name) { return glGetUniformLocation(d.program, name); };
  d.u_view_projection = uniform("u_view_projection");
  d.u_texture = uniform("u_texture");
  d.u_light_direction = uniform("u_light_direction");
  d.u_light_colour = uniform("u_light_colour");
  d.u_ambient = uniform("u_ambient");
  d.u_fog_colour = uniform("u_fog_colour");
  d.u_fog_density = uniform("u_fog_density");
  d.u_camera = uniform("u_camera");
  glGenBuffers(1, &d.instance_buffer);
  // Uploaded directly rather than through texture_for, which would return this very name, still 0,
  // for an empty texture.
  d.white = d.upload(Texture().pixels());
  d.particles = std::make_unique<gl::ParticlePass>(desktop_gl);
}

// Returns how many meshes and textures were dropped; the next draw uploads again those it needs.
// The fallback texture, the shaders, the instance buffer and the render targets stay. Needs the GL
// context, as the deletions are GL calls.
std::size_t GlRenderBackend::release_caches() {
  Impl& d = *impl_;
  std::size_t released = d.meshes.size() + d.textures.size();
  for (auto& [def, m] : d.meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
  }
  for (auto& [def, t] : d.textures) glDeleteTextures(1, &t);
  d.meshes.clear();
  d.textures.clear();
  d.batches.clear();  // they point at the meshes
  return released;
}

// The GL context must still be current here.
GlRenderBackend::~GlRenderBackend() {
  Impl& d = *impl_;
  release_caches();
  glDeleteTextures(1, &d.white);
  glDeleteBuffers(1, &d.instance_buffer);
  glDeleteProgram(d.program);
  d.release_scaled_target();
}

void GlRenderBackend::set_viewport(glm::ivec2 pixels) { impl_->viewport = pixels; }
float GlRenderBackend::screen_aspect() const {
  glm::ivec2 v = impl_->viewport;
  // Falls back to the base class's aspect while a side is zero or negative, as a minimized window
  // may give.
  return v.x > 0 && v.y > 0 ? float(v.x) / float(v.y) : RenderBackend::screen_aspect();
}

void GlRenderBackend::draw(const FrameView& frame) {
  Impl& d = *impl_;
  auto now = std::chrono::steady_clock::now();
  // The first frame counts as 0 seconds, not as the time since the clock's epoch.
  double seconds = d.last_draw == decltype(now){} ? 0.0 : std::chrono::duration<double>(now - d.last_draw).count();
  d.last_draw = now;
  d.draw_calls = 0;
  d.objects = 0;

  // These views show their camera's own pose, without blending, so drawing by their visible lists
  // is right. Their calls and objects add to the frame's totals.
  for (const CameraView& v : frame.target_views) {
    d.targets.bind(v.target, v.target_size);
    d.draw_view(frame, v, view_pose(v), v.target_size);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // The scene at a lower resolution goes into its own target; the UI stays at the window's.
  glm::ivec2 target = d.viewport;
  // Without a camera there is only a clear to do, so the window is used directly.
  bool scaled = frame.camera.camera && frame.quality.resolution_scale < 1.0f;
  if (scaled) {
    // Adding 0.5 rounds to the nearest pixel: 1280x720 at 0.333 gives 426x240. The lower bound of
    // 1 keeps a tiny scale from asking for an empty target.
    target = glm::max(glm::ivec2(glm::vec2(d.viewport) * frame.quality.resolution_scale + 0.5f), glm::ivec2(1));
    d.bind_scaled_target(target);
  }
  if (!frame.camera.camera) {
    glViewport(0, 0, target.x, target.y);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Tells the blend that the camera is gone, so the next one cuts in instead of gliding from a
    // stale pose.
    d.blend.update(frame.camera, seconds);
    return;
  }
  // The step is capped so that a stall does not swallow a blend: after a 2 second pause, a 0.5
  // second blend moves on by 0.1 seconds and still plays out.
  ViewPose pose = d.blend.update(frame.camera, std::min(seconds, 0.1));
  // While blending from another camera the shown pose is not the one culled for.
  d.draw_view(frame, frame.camera, pose, target, !d.blend.blending());
  if (scaled) d.blit_scaled_target();
  glViewport(0, 0, d.viewport.x, d.viewport.y);
}

unsigned GlRenderBackend::target_texture(const std::string& name) const { return impl_->targets.texture(name); }

int GlRenderBackend::draw_calls() const { return impl_->draw_calls; }
int GlRenderBackend::objects() const { return impl_->objects; }
std::size_t GlRenderBackend::cached_meshes() const { return impl_->meshes.size(); }
std::size_t GlRenderBackend::cached_textures() const { return impl_->textures.size(); }

}  // namespace mm
