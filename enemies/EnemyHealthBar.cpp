/*
 * Projects the world position of the behaviour's object through the current camera and moves the
 * health slider's rect there. The rect and the UI system are looked up in awake, late_update does
 * the projection, and show switches the slider on or off. SetMaxHealth and SetHealth change only
 * the slider's numbers, so they work whether or not the bar is in view.
 */
#include "enemies/EnemyHealthBar.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_system.hpp"

namespace mm {

namespace {

// The screen camera's matrices, worked out once a frame for every bar of the scene.
struct ViewCache {
  const Engine* engine = nullptr;
  std::uint64_t frame = ~std::uint64_t{0};
  glm::vec2 screen{0.0f};
  Ref<Camera> camera;
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
};

const ViewCache& view_for(const Engine& engine, const Scene& scene, glm::vec2 screen) {
  static ViewCache cache;
  const std::uint64_t frame = engine.time().frame;
  Camera* cam = Camera::current(scene);
  // The camera is part of the key because the current one can change within a frame. With no
  // camera the old matrices stay in the cache, so a caller must test camera before using them.
  if (cache.engine != &engine || cache.frame != frame || cache.screen != screen || cache.camera.get() != cam) {
    cache.engine = &engine;
    cache.frame = frame;
    cache.screen = screen;
    cache.camera = cam;
    if (cam) {
      cache.view = cam->view_matrix();
      cache.projection = cam->projection(screen.x / screen.y);
    }
  }
  return cache;
}

}  // namespace

void EnemyHealthBar::SetMaxHealth(int health) {
  Slider* s = slider.get();
  if (!s) return;
  // The maximum goes first: the value is held within the range, so going from 100 to 200 the other
  // way round would leave the value at 100.
  s->set_max_value(static_cast<float>(health));
  s->set_value(static_cast<float>(health));
}

void EnemyHealthBar::SetHealth(int health) {
  // The slider keeps its value within its range: a negative health shows as its minimum.
  if (Slider* s = slider.get()) s->set_value(static_cast<float>(health));
}

void EnemyHealthBar::awake() {
  ui_ = engine().system<UISystem>();
  if (Slider* s = slider.get()) {
    rect_ = s->object().get_component<UIRect>();
    if (!rect_)
      log().errorf("{}: EnemyHealthBar.slider {} has no UIRect: the bar cannot follow its enemy", object().path(),
                   s->object().path());
  }
}

void EnemyHealthBar::show(bool on) {
  shown_ = on;
  if (Slider* s = slider.get(); s && s->enabled() != on) s->set_enabled(on);
}

void EnemyHealthBar::late_update() {
  UIRect* rect = rect_.get();
  if (!rect) return;
  const glm::vec2 screen = ui_ ? ui_->layout().screen_size() : glm::vec2(1280.0f, 720.0f);
  const float scale = ui_ ? ui_->layout().scale() : 1.0f;  // pixels per UI unit
  const ViewCache& view = view_for(engine(), scene(), screen);
  const Camera* cam = view.camera.get();
  if (!cam) {
    show(false);
    return;
  }
  const glm::vec4 eye = view.view * glm::vec4(object().position(), 1.0f);
  const float ahead = -eye.z;  // metres in front of the camera (GL eye space looks along -Z)
  const glm::vec4 clip = view.projection * eye;
  // The clip.w test has to come before the division below, which a value near zero would blow up.
  if (ahead < cam->near || ahead > cam->far || clip.w <= 1e-6f) {
    show(false);
    return;
  }
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  if (std::abs(ndc.x) > 1.0f || std::abs(ndc.y) > 1.0f) {
    show(false);
    return;
  }
  // NDC runs from -1 to 1, so the centre (0, 0) of a 1280 x 720 screen becomes pixel (640, 360);
  // at a scale of 2 that is (320, 180) in UI units.
  const glm::vec2 pixel = (ndc * 0.5f + 0.5f) * screen;
  rect->anchor_min = glm::vec2(0.0f);
  rect->anchor_max = glm::vec2(0.0f);
  rect->anchored_position = pixel / scale;
  show(true);
}

void EnemyHealthBar::describe(TypeBuilder<EnemyHealthBar>& t) {
  using E = EnemyHealthBar;
  t.field("slider", &E::slider)
      .op("SetMaxHealth", &E::SetMaxHealth)
      .op("SetHealth", &E::SetHealth)
      .static_field("Instance", &E::Instance);
}

}  // namespace mm
