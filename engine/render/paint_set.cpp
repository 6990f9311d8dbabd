/*
 * Gives each listed renderer its texture once, when the component is created; later changes to the
 * lists have no effect here.
 */
#include "engine/render/paint_set.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/render/renderer.hpp"

namespace mm {

void PaintSet::describe(TypeBuilder<PaintSet>& t) {
  t.field("renderers", &PaintSet::renderers).field("textures", &PaintSet::textures);
}

void PaintSet::created() {
  if (renderers.size() != textures.size())
    engine().log().warningf("PaintSet on '{}': {} renderers but {} textures; only the first {} are painted",
                            object().path(), renderers.size(), textures.size(),
                            std::min(renderers.size(), textures.size()));
  // Stops at the shorter list and skips references that give no renderer. The texture goes in
  // through material(), so renderers that shared the material are unaffected.
  for (std::size_t i = 0; i < renderers.size() && i < textures.size(); ++i)
    if (Renderer* r = renderers[i].get()) r->material().main_texture = textures[i];
}

}  // namespace mm
