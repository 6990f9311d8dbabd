#pragma once
// Material: how a surface looks. Materials are shared (held by shared_ptr): renderers whose
// scene files give equal material records share one instance, as renderers sharing a
// material asset do. Renderer::material() gives a renderer its own copy before it is changed.
//
//   "material": {"name": "Body", "colour": [1, 1, 1, 1], "texture": {"pattern": "panels", ...}}
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/texture.hpp"

namespace mm {

template <class T>
class TypeBuilder;

struct Material {
  std::string name = "Default";
  glm::vec4 colour{1.0f};    // RGBA, multiplies the texture
  Texture main_texture;      // empty: the colour alone
  glm::vec3 emission{0.0f};  // RGB added after lighting (lamps, screens)

  friend bool operator==(const Material&, const Material&) = default;
  static void describe(TypeBuilder<Material>& t);
};

// The shared instance for a material record: equal records give the same instance while any
// renderer holds it. The instance may since have been changed through a shared handle.
std::shared_ptr<Material> shared_material_for(const Material& record);

}  // namespace mm
