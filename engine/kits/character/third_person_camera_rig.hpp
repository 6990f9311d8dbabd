#pragma once
// ThirdPersonCameraRig: on the robot's camera object, follows a character from behind and
// above in its late step (after the physics and per-frame steps have moved it), and turns
// around it with the player's look input:
//   - a drag on the free part of the screen (a touch or the mouse held down that did not go
//     down on a UI control: Touch::on_ui), drag_speed degrees per UI unit dragged;
//   - the look axes "Look X" / "Look Y" (a gamepad's right stick), stick_speed degrees per
//     second at a full push.
// Sideways input turns the view about the character (yaw); up and down input tilts it
// (pitch, from the ground plane as seen from the pivot, within min_pitch..max_pitch).
//
// The camera looks at the pivot, look_height above the target's origin. At rest it stands
// `distance` behind the pivot on the ground plane and `height` above the target's origin.
// It keeps its offset from the pivot, not its place in the world, so it stays at that
// distance however fast the character goes; a change of offset (a turn, or taking over from
// where someone placed the camera) eases in at follow_rate. A ray from the pivot keeps it in
// front of walls and above the ground (engine/kits/camera/camera_walls.hpp); pulled in close,
// it looks lower than the pivot (down to half its height), so the feet stay in view.
//
// When it becomes live (its object activated, the component enabled) it starts from where
// its object stands, turned behind the character, and eases from there to its follow pose:
// code that places the camera object and switches the rig on gets a smooth take-over.
//
//   {"name": "ThirdPersonCamera", "components": [{"type": "Camera"},
//     {"type": "ThirdPersonCameraRig", "target": "Player/ThirdPesonPlayer", "distance": 6, "height": 3}]}
#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/core/handle.hpp"

namespace mm {

class ThirdPersonCameraRig : public Behaviour {
 public:
  // --- scene settings ---
  Ref<SceneObject> target;     // the character followed
  float distance = 6.0f;       // m behind the pivot, on the ground plane, at rest
  float height = 3.0f;         // m above the target's origin, at rest
  float look_height = 1.5f;    // m above the target's origin: the pivot, looked at
  float follow_rate = 8.0f;    // 1/s: how fast a change of offset eases in
  float drag_speed = 0.25f;    // degrees per UI unit dragged (the reference screen is 1280 wide)
  float stick_speed = 150.0f;  // degrees per second at a full look axis
  float min_pitch = -10.0f;    // degrees: lowest view (below the pivot's height)
  float max_pitch = 70.0f;     // degrees: highest view (looking down)
  float wall_margin = 0.3f;    // m kept between the camera and a wall behind it

  // Radians about +Y (0 along +Z, positive toward +X): the way the view faces.
  float yaw() const { return yaw_; }
  // Radians: the camera's elevation above the pivot as seen from it.
  float pitch() const { return pitch_; }
  // Where the rig settles for a pivot, a yaw and a pitch, walls not considered.
  glm::vec3 rest_position(glm::vec3 pivot, float yaw, float pitch) const;
  // The pitch of the rest pose that distance, height and look_height describe.
  float rest_pitch() const;

  void created() override;  // checks the values
  void start() override;
  void on_enable() override { taking_over_ = true; }
  void late_update() override;

  static void describe(TypeBuilder<ThirdPersonCameraRig>& t);

 private:
  void turn(float dt);

  float yaw_ = 0.0f;
  float pitch_ = 0.0f;
  glm::vec3 offset_{0.0f};  // camera minus pivot, before the wall ray
  bool taking_over_ = true;
};

}  // namespace mm
