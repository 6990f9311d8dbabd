#include "engine/render/material.hpp"

#include <unordered_map>
#include <vector>

#include "engine/data/registry.hpp"

namespace mm {

void Material::describe(TypeBuilder<Material>& t) {
  t.field("name", &Material::name)
      .field("colour", &Material::colour)
      .field("texture", &Material::main_texture)
      .field("emission", &Material::emission);
}

namespace {
struct Entry {
  Material record;  // as it was read; the instance may have changed since
  std::weak_ptr<Material> instance;
};
// Main thread only. By name, then the few records that share a name.
std::unordered_map<std::string, std::vector<Entry>>& library() {
  static std::unordered_map<std::string, std::vector<Entry>> l;
  return l;
}
}  // namespace

std::shared_ptr<Material> shared_material_for(const Material& record) {
  auto& entries = library()[record.name];
  std::erase_if(entries, [](const Entry& e) { return e.instance.expired(); });
  for (const auto& e : entries)
    if (e.record == record) return e.instance.lock();
  auto m = std::make_shared<Material>(record);
  entries.push_back(Entry{record, m});
  return m;
}

}  // namespace mm
