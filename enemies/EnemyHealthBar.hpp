#pragma once
// An enemy's health slider, drawn over the enemy. The behaviour sits on the slider's object, a
// child of the enemy placed where the bar belongs (over the head); each late step, after the
// cameras have moved, it puts the slider's rect on the screen point where the screen's camera
// sees that object, and hides the slider (disables it) while that point is behind the camera,
// beyond its near or far plane or outside its view. The rect is laid out on the screen
// (anchors at the bottom-left corner, no parent rect); its pivot sits on the point.
#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"

namespace mm {

class Slider;
class UISystem;
class UIRect;

class EnemyHealthBar : public Behaviour {
 public:
  static inline Ref<EnemyHealthBar> Instance;  // declared for the scenes; nothing sets or reads it
  Ref<Slider> slider;                          // the slider that shows the health

  void SetMaxHealth(int health);
  void SetHealth(int health);

  void awake() override;
  void late_update() override;

  // Whether the slider is shown (over the enemy, in view) after the last late step.
  bool shown() const { return shown_; }

  static void describe(TypeBuilder<EnemyHealthBar>& t);

 private:
  void show(bool on);
  UISystem* ui_ = nullptr;  // cached when woken: no lookup per frame
  Ref<UIRect> rect_;        // the slider's rect
  bool shown_ = true;
};

}  // namespace mm
