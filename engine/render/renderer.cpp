#include "engine/render/renderer.hpp"

#include <algorithm>

#include "engine/data/registry.hpp"

namespace mm {

namespace {
std::vector<Renderer*>& live_list() {
  static std::vector<Renderer*> list;
  return list;
}
}  // namespace

void Renderer::describe(TypeBuilder<Renderer>& t) {
  t.field("mesh", &Renderer::mesh).property("material", &Renderer::material_record, &Renderer::set_material_record);
}

Renderer::Renderer() : material_(shared_material_for(Material{})) {}

Renderer::~Renderer() { std::erase(live_list(), this); }

const std::vector<Renderer*>& Renderer::live_renderers() { return live_list(); }

Material& Renderer::material() {
  if (!own_) {
    material_ = std::make_shared<Material>(*material_);
    own_ = true;
  }
  return *material_;
}

void Renderer::set_material(std::shared_ptr<Material> m) {
  material_ = m ? std::move(m) : shared_material_for(Material{});
  own_ = false;
}

void Renderer::set_material_record(Material record) { set_material(shared_material_for(record)); }

void Renderer::on_enable() { live_list().push_back(this); }

void Renderer::on_disable() { std::erase(live_list(), this); }

}  // namespace mm
