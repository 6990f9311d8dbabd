/*
 * Keeps the fill fraction valid and registers the widgets' data names.
 */
#include "engine/ui/widgets.hpp"

#include <algorithm>
#include <cmath>

#include "engine/data/registry.hpp"

namespace mm {

void Text::describe(TypeBuilder<Text>& t) {
  t.field("text", &Text::text)
      .field("fontSize", &Text::font_size)
      .field("color", &Text::color)
      .field("alignment", &Text::alignment)
      .field("raycastTarget", &Text::raycast_target)
      .field("outline", &Text::outline);
}

// NaN is tested first because std::clamp would hand it back: it compares false with both bounds.
void Image::set_fill(float fill) { fill_ = std::isnan(fill) ? 0.0f : std::clamp(fill, 0.0f, 1.0f); }

void Image::describe(TypeBuilder<Image>& t) {
  // fill is registered through its setter, so values set by name are clamped too.
  t.field("color", &Image::color)
      .field("picture", &Image::picture)
      .property("overridePicture", &Image::override_picture, &Image::set_override_picture)
      .property("fill", &Image::fill, &Image::set_fill)
      .field("fillMethod", &Image::fill_method)
      .field("raycastTarget", &Image::raycast_target);
}

}  // namespace mm
