/*
 * Draws camera-facing particle squares by instancing and keeps named offscreen framebuffers to
 * render into. The particle constructor records the vertex layout once in a vertex array; each
 * draw then refills a single instance buffer batch by batch, with one draw call per batch that
 * isn't empty. A render target is made on the first bind of its name, made again when its size
 * changes, and handed out as a texture. Both classes own raw GL names, so the GL context must be
 * current when they are used and destroyed.
 */
#include "engine/platform/gl_particles.hpp"

#include <stdexcept>

#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/gl_program.hpp"

namespace mm::gl {

ParticlePass::ParticlePass(bool desktop, const std::filesystem::path& shader_cache) {
  std::string error;
  program_ = build_program(particle_vertex_source(), particle_fragment_source(), desktop, &error, shader_cache);
  // Nothing else has been created yet, so throwing here leaves no GL object behind even though the
  // destructor won't run.
  if (!program_) throw std::runtime_error("particle shader: " + error);
  u_view_projection_ = glGetUniformLocation(program_, "u_view_projection");
  u_right_ = glGetUniformLocation(program_, "u_right");
  u_up_ = glGetUniformLocation(program_, "u_up");
  // Two triangles forming a unit square around the origin; a particle of size 2 thus reaches 1 to
  // each side of its centre. The six corners match the vertex count in draw.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &corners_);
  glBindBuffer(GL_ARRAY_BUFFER, corners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(kCorner);
  glVertexAttribPointer(kCorner, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &instances_);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  const GLsizei stride = sizeof(ParticleInstance);
  // The attribute pointer captures whichever buffer is bound at the time, so the instance buffer
  // must be bound before these calls. A divisor of 1 advances the attribute once per particle
  // instead of once per corner.
  auto attribute = [&](GLuint slot, GLint n, std::size_t offset) {
    glEnableVertexAttribArray(slot);
    glVertexAttribPointer(slot, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    glVertexAttribDivisor(slot, 1);
  };
  attribute(kParticleCentre, 3, offsetof(ParticleInstance, position));
  attribute(kParticleSize, 1, offsetof(ParticleInstance, size));
  attribute(kParticleColour, 4, offsetof(ParticleInstance, colour));
  glBindVertexArray(0);
}

ParticlePass::~ParticlePass() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &corners_);
  glDeleteBuffers(1, &instances_);
  glDeleteProgram(program_);
}

int ParticlePass::draw(const FrameView& frame, const glm::mat4& view_projection, glm::vec3 right, glm::vec3 up) {
  if (frame.particles.empty()) return 0;
  glUseProgram(program_);
  glUniformMatrix4fv(u_view_projection_, 1, GL_FALSE, glm::value_ptr(view_projection));
  glUniform3fv(u_right_, 1, glm::value_ptr(right));
  glUniform3fv(u_up_, 1, glm::value_ptr(up));
  glBindVertexArray(vao_);
  // The vertex array doesn't record this binding, and the uploads below go to whatever buffer is
  // bound here.
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  glEnable(GL_BLEND);
  // Without depth writes, overlapping particles can't cut holes in one another.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  int calls = 0;
  for (const ParticleBatch& b : frame.particles) {
    if (b.count == 0) continue;
    // Each batch is copied to the start of the buffer, so the recorded attribute offsets fit them
    // all: with first 100 and count 50, instances 100 to 149 land at 0 to 49.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.count * sizeof(ParticleInstance)),
                 frame.particle_instances.data() + b.first, GL_STREAM_DRAW);
    glBlendFunc(GL_SRC_ALPHA, b.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(b.count));
    ++calls;
  }
  glBindVertexArray(0);
  return calls;
}

RenderTargets::~RenderTargets() {
  for (auto& [name, t] : targets_) release(t);
}

void RenderTargets::release(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.colour) glDeleteTextures(1, &t.colour);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  // Zeroing the names and the size makes a second release harmless and forces the next bind to
  // rebuild.
  t = Target{};
}

void RenderTargets::bind(const std::string& name, glm::ivec2 size) {
  // A new name gets an empty entry of size 0 x 0, so its first bind at a real size takes the
  // creation path.
  Target& t = targets_[name];
  if (t.size != size) {
    release(t);
    glGenTextures(1, &t.colour);
    glBindTexture(GL_TEXTURE_2D, t.colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter needs mipmaps; with only level 0 uploaded, the texture would be
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    t.size = size;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glViewport(0, 0, size.x, size.y);
}

// Looks up without inserting. A resize in bind deletes the old texture, so callers should ask
// again rather than keep the name.
GLuint RenderTargets::texture(const std::string& name) const {
  auto it = targets_.find(name);
  return it == targets_.end() ? 0 : it->second.colour;
}

}  // namespace mm::gl
