#pragma once
// The level's item loader: activates the item the shop left selected, and holds the skin
// renderers and the five colour sets that TextureSelect paints with.
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/render/texture.hpp"
#include "state/LoadItemStatics.hpp"

namespace mm {

class Renderer;

class LoadItem : public Behaviour, public LoadItemStatics {
 public:
  int managerIndex = 0;                 // selection key "selectedItem<managerIndex>", as the shop's
  Ref<SceneObject> itemPosition;        // carried in the data; nothing reads it
  std::vector<Ref<SceneObject>> items;  // one per catalogue entry, inactive in the scene
  std::vector<Ref<Renderer>> rend;      // the 17 skin renderers
  TextureSet Red, Yellow, Green, Turq, Pink;

  void start() override;
  static void describe(TypeBuilder<LoadItem>& t);
};

}  // namespace mm
