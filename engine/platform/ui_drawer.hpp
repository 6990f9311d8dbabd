#pragma once
// Draws the UI components with Dear ImGui after the scene (internal to engine/platform): in
// scene order, each at its rectangle, only while its object is active in the hierarchy and
// the component is enabled. Images (buttons' images rounded; a button's or hold button's own
// image darker while a touch holds it), texts, sliders and on-screen joysticks. ImGui's
// pointer follows the touch-control state, so the
// mouse, a finger and the scenario runner all move it. An image whose shown picture names a
// texture the lookup knows (a camera's target) shows that texture tinted by its colour; any
// other picture is drawn as the plain colour. Above it all, whatever covering overlay the
// engine has (a full-screen advert: overlay_drawer.hpp). Needs ImGui's context and backends.
#include <functional>
#include <string>

#include "engine/core/engine.hpp"

namespace mm {

class UILayout;
class UiFonts;
}  // namespace mm
struct ImDrawList;
namespace mm {

class UiDrawer : public EngineSystem {
 public:
  // A GL texture by picture name; 0 when the name names none.
  using PictureLookup = std::function<unsigned(const std::string&)>;

  // `extra` draws more ImGui windows in the same frame (the frame-time overlay). `fonts`
  // (optional, outlives the drawer) rasterises texts at the size they are drawn; without it
  // they scale ImGui's current font.
  explicit UiDrawer(std::function<void()> extra = {}, PictureLookup pictures = {}, UiFonts* fonts = nullptr)
      : extra_(std::move(extra)), pictures_(std::move(pictures)), fonts_(fonts) {}

  // Called just before the ImGui frame begins; when it returns true it has fed ImGui's
  // input itself (the debug overlay) and the touch-control pointer is left out.
  void set_input_override(std::function<bool()> fn) { input_override_ = std::move(fn); }

  void render(Engine& engine) override;
  int drawn() const { return drawn_; }  // components drawn in the last frame

  // Adds the scene's UI to `list`, laid out by `layout` (pixels); `points` is
  // ImGui points per pixel. Returns how many components it drew.
  static int draw_scene(const Scene& scene, const UILayout& layout, ImDrawList& list, float points,
                        const PictureLookup& pictures = {}, UiFonts* fonts = nullptr);

 private:
  std::function<void()> extra_;
  PictureLookup pictures_;
  UiFonts* fonts_ = nullptr;
  std::function<bool()> input_override_;
  int drawn_ = 0;
};

}  // namespace mm
