/*
 * Routes the frame's touches to UI controls and turns the held ones into axes and keys. input()
 * hit-tests a touch as it goes down and records a claim that ties it to its target; later drags
 * and the lift go to that target, wherever the finger has moved. Touches that begin on a covering
 * overlay are tracked by id in a separate list instead. The on-screen controls are written from
 * the surviving claims, so this has to come after the touches are handled. click(), press() and
 * release() drive a control directly, without claims or hit testing.
 */
#include "engine/ui/ui_system.hpp"

#include "engine/ui/key_shortcut.hpp"

#include <algorithm>

#include "engine/input/input_system.hpp"

namespace mm {

namespace {

bool is_raycast_target(const SceneObject& o) {
  for (const auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (auto* i = dynamic_cast<const Image*>(c.get()); i && i->raycast_target) return true;
    if (auto* t = dynamic_cast<const Text*>(c.get()); t && t->raycast_target) return true;
    if (auto* s = dynamic_cast<const Slider*>(c.get())) {
      if (s->raycast_target) return true;
      // A Slider is also a PointerTarget, so without this the last test would make a display-only
      // slider block touches. Other components on the object can still make it a target.
      continue;
    }
    if (dynamic_cast<const PointerTarget*>(c.get())) return true;
  }
  return false;
}

// Climbs from the object itself, so a touch on a button's label reaches the button. Disabled
// targets are passed over, but a non-interactable one is returned and then stops the touch in
// begin_touch.
PointerTarget* handler_of(const SceneObject* o) {
  for (; o; o = o->parent())
    for (const auto& c : o->components())
      if (auto* t = dynamic_cast<PointerTarget*>(c.get()); t && t->enabled()) return t;
  return nullptr;
}

// Depth-first in scene order, carrying the parent rect down; an inactive object's subtree
// is skipped whole. `top` ends as the last raycast target containing the point.
void find_top(const SceneObject& o, const ScreenRect& parent, glm::vec2 point, const SceneObject*& top) {
  if (!o.active_in_hierarchy()) return;
  ScreenRect here = parent;
  if (const UIRect* rect = o.get_component<UIRect>()) {
    here = UILayout::place(*rect, parent);
    if (here.contains(point) && is_raycast_target(o)) top = &o;
  }
  // Children are visited even when the point misses this rect, so one that sticks out of its
  // parent can still be hit. Coming later, a child also wins over its parent.
  for (const SceneObject* c : o.children()) find_top(*c, here, point, top);
}

// Changes ASCII letters only: "Fire" becomes "FIRE". Held and tapped key names both pass through
// here, so they compare equal whatever case the scene used.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool has_touch(const TouchControls& controls, int id) {
  return std::any_of(controls.touches().begin(), controls.touches().end(), [id](const Touch& t) { return t.id == id; });
}

}  // namespace

const char* to_string(ClickResult result) {
  switch (result) {
    case ClickResult::Clicked: return "clicked";
    case ClickResult::Inactive: return "not active";
    case ClickResult::NotInteractable: return "not interactable";
    case ClickResult::Covered: return "covered by an overlay";
    case ClickResult::Hidden: return "under another element";
  }
  return "?";
}

UISystem::UISystem(UILayoutDef def) : layout_(def) {}

UIOverlay* UISystem::covering_overlay(const Engine& engine) const {
  for (const auto& s : engine.systems())
    if (auto* o = dynamic_cast<UIOverlay*>(s.get()); o && o->covers_ui()) return o;
  return nullptr;
}

const SceneObject* UISystem::top_target(const Scene& scene, glm::vec2 position) const {
  const SceneObject* top = nullptr;
  // The walk works in UI units, so the point is converted once: at scale 2, pixel (200, 100)
  // becomes (100, 50).
  glm::vec2 point = position / layout_.scale();
  for (const SceneObject* root : scene.roots()) find_top(*root, layout_.screen_units(), point, top);
  return top;
}

PointerTarget* UISystem::target_at(const Scene& scene, glm::vec2 position) const {
  return handler_of(top_target(scene, position));
}

// Overlays play no part here, so the list can have entries while one covers the screen.
std::vector<TouchTarget> UISystem::touch_targets(const Scene& scene) const {
  std::vector<TouchTarget> out;
  scene.walk([&](SceneObject& o) {
    if (!o.active_in_hierarchy()) return true;
    const UIRect* rect = o.get_component<UIRect>();
    const PointerTarget* control = o.get_component<PointerTarget>();
    if (!rect || !control || !control->enabled() || !control->accepts_pointer()) return true;
    ScreenRect at = layout_.screen_rect(*rect);
    if (target_at(scene, at.center()) == control) out.push_back(TouchTarget{control, at});
    return true;
  });
  return out;
}

PointerEvent UISystem::event_for(const PointerTarget& target, glm::vec2 position) const {
  PointerEvent e;
  e.position = position;
  e.scale = layout_.scale();
  if (const UIRect* rect = target.object().get_component<UIRect>()) e.rect = layout_.screen_rect(*rect);
  return e;
}

void UISystem::begin_touch(const Scene& scene, const Touch& touch) {
  PointerTarget* target = target_at(scene, touch.position);
  // Without a claim, the rest of this touch finds nothing in follow_touch, so a finger that slides
  // onto a control later does not press it.
  if (!target || !target->accepts_pointer()) return;
  // One touch per target: a second finger on a held joystick does not take it over.
  for (const auto& c : claims_)
    if (c.target.get() == target) return;
  claims_.push_back(Claim{touch.id, target, touch.position});
  target->pointer_pressed(event_for(*target, touch.position));
}

void UISystem::follow_touch(const Scene& scene, const Touch& touch) {
  auto it = std::find_if(claims_.begin(), claims_.end(), [&](const Claim& c) { return c.touch == touch.id; });
  if (it == claims_.end()) return;
  PointerTarget* target = it->target.get();
  if (!target || !target->live()) {
    claims_.erase(it);
    return;
  }
  it->position = touch.position;
  if (!touch.ended) {
    target->pointer_dragged(event_for(*target, touch.position));
    return;
  }
  // The claim goes before the release handler runs, because handlers can run bindings that reach
  // back into this system, and `it` must not be used after them.
  claims_.erase(it);
  // Tested before the release, whose bindings may hide or move the target. Lifting over a child
  // without its own handler still counts as over the target.
  bool over_self = target_at(scene, touch.position) == target;
  // Down and up between two frames: the hold button still presses its key for this frame.
  if (auto* h = dynamic_cast<HoldButton*>(target); h && touch.began && h->held()) tapped_keys_.push_back(upper(h->key));
  target->pointer_released(event_for(*target, touch.position), over_self);
}

void UISystem::cancel_claims() {
  // The claims are moved to a local list so that handlers run by the loop cannot disturb the
  // iteration.
  std::vector<Claim> claims = std::move(claims_);
  claims_.clear();
  for (const auto& c : claims)
    if (PointerTarget* t = c.target.get(); t && t->live()) t->pointer_released(event_for(*t, c.position), false);
}

void UISystem::follow_overlay_touch(Engine& engine, const Touch& touch) {
  if (!touch.ended) return;
  std::erase(overlay_touches_, touch.id);
  if (UIOverlay* o = covering_overlay(engine)) o->overlay_tapped(touch.position, layout_.screen_size());
}

void UISystem::write_on_screen_controls(TouchControls& controls) {
  float horizontal = 0.0f, vertical = 0.0f;
  std::vector<std::string> keys;
  for (const auto& c : claims_) {
    PointerTarget* t = c.target.get();
    if (!t || !t->live()) continue;
    if (auto* j = dynamic_cast<VirtualJoystick*>(t)) {
      // Either stick direction may drive either axis, and sticks on the same axis add up: 0.6 and
      // 0.3 give 0.9.
      for (auto [axis, v] : {std::pair{&j->horizontal_axis, j->value().x}, std::pair{&j->vertical_axis, j->value().y}})
        (*axis == "Horizontal" ? horizontal : vertical) += v;
    } else if (auto* h = dynamic_cast<HoldButton*>(t); h && h->held()) {
      keys.push_back(upper(h->key));
    }
  }
  // Written even when no stick is held, so that a released stick returns its axis to 0.
  controls.set_axis(InputOrigin::OnScreen, "Horizontal", horizontal);
  controls.set_axis(InputOrigin::OnScreen, "Vertical", vertical);
  auto holds = [&](const std::string& k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); };
  // Releases what was held last step but not now: with W and FIRE before and only W now, FIRE is
  // let go.
  for (const auto& k : held_keys_)
    if (!holds(k)) controls.set_key(InputOrigin::OnScreen, k, false);
  for (const auto& k : keys) controls.set_key(InputOrigin::OnScreen, k, true);
  // A tap shorter than a frame: pressed and released in this one.
  for (const auto& k : tapped_keys_)
    if (!holds(k)) {
      // Skipped when another button holds the same key, since the release here would cut that hold
      // short.
      controls.set_key(InputOrigin::OnScreen, k, true);
      controls.set_key(InputOrigin::OnScreen, k, false);
    }
  tapped_keys_.clear();
  // Has to come last: `holds` looks into `keys`, which is emptied by the move.
  held_keys_ = std::move(keys);
}

void UISystem::input(Engine& engine) {
  InputSystem* input = engine.system<InputSystem>();
  if (!input) return;
  input->poll(engine);
  TouchControls& controls = input->controls();
  const Scene* scene = engine.scene();
  bool covered = covering_overlay(engine) != nullptr;
  if (covered) cancel_claims();
  std::vector<int> on_ui;
  for (const Touch& t : controls.touches()) {
    // Decided before begin_touch, since the press may hide the very panel it hit and the touch
    // must still count as on the UI.
    if (t.began && (covered || (scene && top_target(*scene, t.position)))) on_ui.push_back(t.id);
    if (covered && t.began) overlay_touches_.push_back(t.id);
    // A touch that went down on the overlay belongs to it until it lifts, even if the
    // overlay is gone by then; one held from before the overlay came stays cancelled.
    if (std::find(overlay_touches_.begin(), overlay_touches_.end(), t.id) != overlay_touches_.end()) {
      follow_overlay_touch(engine, t);
      continue;
    }
    if (!scene) continue;
    if (t.began) begin_touch(*scene, t);
    // Also runs for a touch that has just begun, so one with both began and ended set is pressed
    // and released in the same step.
    follow_touch(*scene, t);
  }
  for (int id : on_ui) controls.mark_on_ui(id);
  // Forgets ids that left the touch list, so a later touch with the same id does not inherit an
  // old claim.
  std::erase_if(claims_, [&](const Claim& c) { return !has_touch(controls, c.touch); });
  std::erase_if(overlay_touches_, [&](int id) { return !has_touch(controls, id); });
  write_on_screen_controls(controls);
}

void UISystem::scene_unloading(Scene&) {
  // held_keys_ is kept on purpose: with no claims left, the next write finds those keys no longer
  // held and releases them.
  claims_.clear();
  tapped_keys_.clear();
}

ClickResult UISystem::click(Selectable& control) {
  ClickResult pressed = press(control);
  // The press may have switched the control off (a button that hides its own panel).
  if (pressed == ClickResult::Clicked && control.live()) release(control);
  return pressed;
}

// The order of the checks decides which reason is reported. Nothing is hit-tested, so a control
// beneath another element is still pressed; reachable() tells the two apart.
ClickResult UISystem::press(Selectable& control) {
  if (covering_overlay(control.engine())) return ClickResult::Covered;
  if (!control.live()) return ClickResult::Inactive;
  if (!control.interactable) return ClickResult::NotInteractable;
  PointerEvent e = event_for(control, glm::vec2(0.0f));
  // The event is built first to obtain the rect, then its position is moved to the centre. Without
  // a UIRect both stay at zero.
  e.position = e.rect.center();
  control.pointer_pressed(e);
  return ClickResult::Clicked;
}

void UISystem::release(Selectable& control) {
  PointerEvent e = event_for(control, glm::vec2(0.0f));
  e.position = e.rect.center();
  control.pointer_released(e, true);
}

ClickResult UISystem::reachable(const Selectable& control) const {
  if (covering_overlay(control.engine())) return ClickResult::Covered;
  if (!control.live()) return ClickResult::Inactive;
  if (!control.interactable) return ClickResult::NotInteractable;
  const UIRect* rect = control.object().get_component<UIRect>();
  if (!rect) return ClickResult::Hidden;
  glm::vec2 centre = layout_.screen_rect(*rect).center();
  // Compares the handler found, not the object hit, so a label drawn over its own button does not
  // make it Hidden.
  return target_at(control.scene(), centre) == &control ? ClickResult::Clicked : ClickResult::Hidden;
}

void register_ui_types() {
  // Input types come first, and PointerTarget and Selectable are registered ahead of the controls
  // that name them as base.
  register_input_types();
  register_type<UIRect, Component>("UIRect");
  register_type<Text, Component>("Text");
  register_type<Image, Component>("Image");
  register_type<PointerTarget, Component>("PointerTarget");
  register_type<Selectable, PointerTarget>("Selectable");
  register_type<Button, Selectable>("Button");
  register_type<Toggle, Selectable>("Toggle");
  register_type<Slider, Selectable>("Slider");
  register_type<VirtualJoystick, PointerTarget>("VirtualJoystick");
  register_type<HoldButton, PointerTarget>("HoldButton");
  register_type<KeyShortcut, Behaviour>("KeyShortcut");
}

}  // namespace mm
