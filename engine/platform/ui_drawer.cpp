#include "engine/platform/ui_drawer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "engine/core/scene_object.hpp"
#include "engine/input/input_system.hpp"
#include "engine/platform/overlay_drawer.hpp"
#include "engine/platform/ui_fonts.hpp"
#include "engine/platform/ui_shapes.hpp"
#include "engine/ui/ui_system.hpp"

namespace mm {

namespace {

constexpr float kButtonRounding = 14.0f;  // UI units
constexpr float kPressedShade = 0.75f;    // colour factor while a button is held down
constexpr float kDisabledAlpha = 0.5f;    // alpha factor of a non-interactable control

struct Box {
  ImVec2 min, max;
};

// Pixels (origin bottom-left, y up) to ImGui points (origin top-left, y down). Edges go to
// whole pixels, so rects that meet or cover each other do so exactly: the anti-aliased rim
// of a rounded button beneath an image of the same rect no longer shows around it.
Box to_points(const ScreenRect& r, float screen_height, float points) {
  auto px = [](float v) { return std::round(v); };
  return {{px(r.min.x) * points, px(screen_height - r.max.y) * points},
          {px(r.max.x) * points, px(screen_height - r.min.y) * points}};
}

// A control's own image: darker while a touch holds it, faded while it cannot be used.
glm::vec4 control_tint(const SceneObject& o, glm::vec4 c) {
  auto pressed = [&c] { return glm::vec4(glm::vec3(c) * kPressedShade, c.a); };
  if (const HoldButton* h = o.get_component<HoldButton>(); h && h->held()) return pressed();
  const Selectable* s = o.get_component<Selectable>();
  if (!s || !s->live()) return c;
  if (!s->interactable) c.a *= kDisabledAlpha;
  else if (s->pressed()) c = pressed();
  return c;
}

// A touch (or a held key's press) is holding the control down.
bool held(const SceneObject& o) {
  if (const HoldButton* h = o.get_component<HoldButton>(); h && h->held()) return true;
  const Selectable* s = o.get_component<Selectable>();
  return s && s->live() && s->interactable && s->pressed();
}

ImTextureID picture_texture(const Image& img, const UiDrawer::PictureLookup& pictures) {
  if (!pictures || img.shown_picture().empty()) return nullptr;
  return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(pictures(img.shown_picture())));
}

int draw_object(const SceneObject& o, const UILayout& layout, ImDrawList& list, float points,
                const UiDrawer::PictureLookup& pictures, UiFonts* fonts) {
  const UIRect* rect = o.get_component<UIRect>();
  if (!rect) return 0;
  Box b = to_points(layout.screen_rect(*rect), layout.screen_size().y, points);
  float scale = layout.scale() * points;  // points per UI unit
  bool button = o.get_component<Button>() != nullptr || o.get_component<HoldButton>() != nullptr;
  int drawn = 0;
  for (const auto& c : o.components()) {
    if (!c->live()) continue;
    if (const auto* img = dynamic_cast<const Image*>(c.get())) {
      float rounding = button ? std::min(kButtonRounding * scale, (b.max.y - b.min.y) * 0.5f) : 0.0f;
      ImTextureID texture = picture_texture(*img, pictures);
      // A plain whole button gets its raised face; pictures and cut bars are drawn as they are.
      if (button && !texture && img->fill() >= 1.0f)
        ui_draw::button(list, b.min, b.max, control_tint(o, img->color), rounding, held(o), scale);
      else ui_draw::image(list, b.min, b.max, *img, rounding, control_tint(o, img->color), texture);
    } else if (const auto* text = dynamic_cast<const Text*>(c.get())) {
      float pixels = float(text->font_size) * layout.scale();
      ui_draw::text(list, b.min, b.max, *text, fonts ? fonts->font(pixels) : ImGui::GetFont(), pixels * points, scale);
    } else if (const auto* slider = dynamic_cast<const Slider*>(c.get())) {
      float span = slider->max_value() - slider->min_value();
      float f = span > 0.0f ? (slider->value() - slider->min_value()) / span : 0.0f;
      ui_draw::slider(list, b.min, b.max, f, slider->interactable, slider->fill_color, slider->handle);
    } else if (const auto* stick = dynamic_cast<const VirtualJoystick*>(c.get())) {
      ui_draw::joystick(list, b.min, b.max, stick->value());
    } else {
      continue;
    }
    ++drawn;
  }
  return drawn;
}

}  // namespace

int UiDrawer::draw_scene(const Scene& scene, const UILayout& layout, ImDrawList& list, float points,
                         const PictureLookup& pictures, UiFonts* fonts) {
  int drawn = 0;
  scene.walk([&](SceneObject& o) {
    if (o.active_in_hierarchy()) drawn += draw_object(o, layout, list, points, pictures, fonts);
    return true;
  });
  return drawn;
}

void UiDrawer::render(Engine& engine) {
  if (fonts_) fonts_->prepare();  // sizes the last frame lacked, before ImGui's frame begins
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  float points = io.DisplayFramebufferScale.x > 0.0f ? 1.0f / io.DisplayFramebufferScale.x : 1.0f;
  const TouchControls& controls = touch_controls(engine);
  const UISystem* ui = engine.system<UISystem>();
  float height = ui ? ui->layout().screen_size().y : io.DisplaySize.y / points;
  if (!input_override_ || !input_override_()) {
    glm::vec2 p = controls.pointer_position();
    io.MousePos = ImVec2(p.x * points, (height - p.y) * points);
    io.MouseDown[0] = controls.pointer_held();
  }
  ImGui::NewFrame();
  drawn_ = 0;
  if (ui && engine.scene())
    drawn_ = draw_scene(*engine.scene(), ui->layout(), *ImGui::GetBackgroundDrawList(), points, pictures_, fonts_);
  if (ui) draw_overlays(engine, ui->layout().screen_size(), *ImGui::GetBackgroundDrawList(), points, fonts_);
  if (extra_) extra_();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace mm
