#pragma once
// Draws the UI components with Dear ImGui after the scene (internal to engine/platform): in
// scene order, each at its rectangle, only while its object is active in the hierarchy and
// the component is enabled. Images (buttons' images rounded and shaded while pressed), texts,
// sliders and on-screen joysticks. ImGui's pointer follows the touch-control state, so the
// mouse, a finger and the scenario runner all move it. Needs ImGui's context and backends.
#include <functional>

#include "engine/core/engine.hpp"

namespace mm {

class UILayout;
}  // namespace mm
struct ImDrawList;
namespace mm {

class UiDrawer : public EngineSystem {
 public:
  // `extra` draws more ImGui windows in the same frame (the frame-time overlay).
  explicit UiDrawer(std::function<void()> extra = {}) : extra_(std::move(extra)) {}

  void render(Engine& engine) override;
  int drawn() const { return drawn_; }  // components drawn in the last frame

  // Adds the scene's UI to `list`, laid out by `layout` (pixels); `points` is
  // ImGui points per pixel. Returns how many components it drew.
  static int draw_scene(const Scene& scene, const UILayout& layout, ImDrawList& list, float points);

 private:
  std::function<void()> extra_;
  int drawn_ = 0;
};

}  // namespace mm
