#pragma once
// On-screen touch controls. A control set (the robot's, the vehicle's, the helicopter's) is a
// panel of these laid out in a scene file; switching the panel's object off releases them.
// What they write goes into the touch controls under InputOrigin::OnScreen at the input
// step, so the rest of that frame sees it (UISystem).
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/selectable.hpp"

namespace mm {

// Takes a touch that goes down inside its rect and follows it until it lifts: the drag from
// the rect's centre divided by the radius, at most 1 long, drives two axes (right and up
// positive). Reads 0 when no touch holds it and as soon as it stops being live.
class VirtualJoystick : public PointerTarget {
 public:
  float radius = 0.0f;  // UI units; 0: half the rect's smaller side
  std::string horizontal_axis = "Horizontal";
  std::string vertical_axis = "Vertical";

  glm::vec2 value() const { return value_; }

  void created() override;  // rejects an unknown axis name
  void on_disable() override { value_ = glm::vec2(0.0f); }
  void pointer_pressed(const PointerEvent& e) override { follow(e); }
  void pointer_dragged(const PointerEvent& e) override { follow(e); }
  void pointer_released(const PointerEvent&, bool) override { value_ = glm::vec2(0.0f); }

  static void describe(TypeBuilder<VirtualJoystick>& t);

 private:
  void follow(const PointerEvent& e);
  glm::vec2 value_{0.0f};
};

// Holds the key `key` (a name such as "W" or "Fire") from the moment a touch goes down on it
// until that touch lifts or the button stops being live, as a held keyboard key would.
class HoldButton : public PointerTarget {
 public:
  std::string key;
  Ref<AudioSource> sound;  // optional: plays from its start as a touch goes down on it

  bool held() const { return held_ && live(); }

  void created() override;  // rejects an empty key name
  void on_disable() override { held_ = false; }
  void pointer_pressed(const PointerEvent&) override;
  void pointer_released(const PointerEvent&, bool) override { held_ = false; }

  static void describe(TypeBuilder<HoldButton>& t);

 private:
  bool held_ = false;
};

}  // namespace mm
