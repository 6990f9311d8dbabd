#pragma once
// Renderer: draws a mesh with a material at its object's pose, while it is live (enabled and
// its object active). "enabled" is the component's property, so switching it runs the hooks.
//
//   { "type": "Renderer", "mesh": {"shape": "box", "size": [1, 1, 1]},
//     "material": {"name": "Body", "colour": [1, 1, 1, 1], "texture": {...}} }
//
// shared_material() is the material as shared with other renderers; material() is this
// renderer's own: the first call makes a private copy, so painting it leaves every other
// renderer that shared the material as it was.
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"

namespace mm {

template <class T>
class TypeBuilder;

class Renderer : public Component {
 public:
  Renderer();
  ~Renderer() override;

  MeshDef mesh;

  const std::shared_ptr<Material>& shared_material() const { return material_; }
  Material& material();
  bool has_own_material() const { return own_; }
  // Shares `m` (null: the default material); a later material() copies it again.
  void set_material(std::shared_ptr<Material> m);

  // Live renderers of every scene, in the order they became live (main thread).
  static const std::vector<Renderer*>& live_renderers();

  void on_enable() override;
  void on_disable() override;

  static void describe(TypeBuilder<Renderer>& t);

 private:
  Material material_record() const { return *material_; }
  void set_material_record(Material record);

  void leave_live_list();
  static void close_live_gaps();

  std::shared_ptr<Material> material_;
  bool own_ = false;
  std::size_t live_slot_ = kNotLive;  // index in the live list
  static constexpr std::size_t kNotLive = static_cast<std::size_t>(-1);
};

}  // namespace mm
