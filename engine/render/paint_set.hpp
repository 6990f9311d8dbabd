#pragma once
// PaintSet: when its scene is made, gives renderer i texture i of `textures`, in that
// renderer's own material (a model shown in one colour set, e.g. a shop figure; other
// renderers that shared the material keep their look).
//
//   { "type": "PaintSet", "renderers": ["Figure/Head", "Figure/Chest"],
//     "textures": [{"pattern": "panels", ...}, {"pattern": "stripes", ...}] }
//
// Lists of different lengths paint the shorter count and warn once, naming the object.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/render/texture.hpp"

namespace mm {

class Renderer;
template <class T>
class TypeBuilder;

class PaintSet : public Component {
 public:
  std::vector<Ref<Renderer>> renderers;
  TextureSet textures;

  void created() override;
  static void describe(TypeBuilder<PaintSet>& t);
};

}  // namespace mm
