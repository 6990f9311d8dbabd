#include "engine/render/renderer.hpp"

#include <algorithm>

#include "engine/data/registry.hpp"

namespace mm {

namespace {
// A renderer that stops being live leaves an empty slot; the list closes its gaps when it is
// next read, so leaving costs O(1) and the others keep their order.
struct LiveList {
  std::vector<Renderer*> entries;
  std::size_t empty = 0;
};
LiveList& live_list() {
  static LiveList list;
  return list;
}
}  // namespace

void Renderer::close_live_gaps() {
  LiveList& list = live_list();
  std::erase(list.entries, nullptr);
  for (std::size_t i = 0; i < list.entries.size(); ++i) list.entries[i]->live_slot_ = i;
  list.empty = 0;
}

void Renderer::describe(TypeBuilder<Renderer>& t) {
  t.field("mesh", &Renderer::mesh).property("material", &Renderer::material_record, &Renderer::set_material_record);
}

Renderer::Renderer() : material_(shared_material_for(Material{})) {}

Renderer::~Renderer() { leave_live_list(); }

const std::vector<Renderer*>& Renderer::live_renderers() {
  if (live_list().empty > 0) close_live_gaps();
  return live_list().entries;
}

void Renderer::leave_live_list() {
  if (live_slot_ == kNotLive) return;
  LiveList& list = live_list();
  list.entries[live_slot_] = nullptr;
  ++list.empty;
  live_slot_ = kNotLive;
  if (list.empty * 2 > list.entries.size()) close_live_gaps();  // bounded even if never read
}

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

void Renderer::on_enable() {
  leave_live_list();  // never listed twice
  live_slot_ = live_list().entries.size();
  live_list().entries.push_back(this);
}

void Renderer::on_disable() { leave_live_list(); }

}  // namespace mm
