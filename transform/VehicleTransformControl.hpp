#pragma once
// The player's four forms — robot, car, bus, helicopter — and every switch between them, with
// the transformation models, cameras, control sets and the parachute. There is no state
// variable: the current form is whichever form object is active in the hierarchy.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/data/template.hpp"
#include "state/VehicleTransformControlStatics.hpp"

namespace mm {

class Camera;

class VehicleTransformControl : public Behaviour, public VehicleTransformControlStatics {
 public:
  // Scene settings, in their declared order.
  Ref<SceneObject> Robot;             // the robot's body inside the third-person player
  Ref<SceneObject> ThirdPesonPlayer;  // the walking robot; its sound plays at each robot-to-vehicle start
  Ref<Camera> ThirdPersonCamera;      // follows the robot
  Ref<SceneObject> ThirdPersonCameraParent;
  Ref<SceneObject> RobotToCar, RobotToBus, RobotToHellicopter;
  Ref<SceneObject> Bus, Car, Hellicopter;  // the helicopter's child 2 comes on when the parachute closes
  Ref<SceneObject> ThirdpersonControl, VehicleControl, HelliCopControl;
  std::vector<Ref<SceneObject>> VehicleCamera;  // 0: bus camera, 1: car camera
  Ref<SceneObject> RotateCam;                   // shown while the robot turns into a vehicle
  Ref<SceneObject> CarToRobot, BusToRobot, HelliRobot;
  std::vector<Ref<SceneObject>> Chassis;       // 0: bus, 1: car
  std::vector<Ref<SceneObject>> WheelColider;  // 0: bus, 1: car
  Ref<SceneObject> HelliChild;                 // where the helicopter-to-robot model appears
  Ref<SceneObject> Parachute;
  Ref<SceneObject> MiniMap;
  Ref<SceneObject> FinishPlayer;
  std::vector<Ref<SceneObject>> DestroyVehicles;  // wrecks: robot, car, bus, helicopter
  Template FinalDeathEffect;
  Ref<SceneObject> MissionAccom;  // the mission-accomplished pop-up, shown by MissionPopup

  void start() override;

  void CarActive();
  void BusActive();
  void HellicopterActive();
  void ThirdPersonDisableCar();
  void ThirdPersonDisableBus();
  void ThirdPersonDisableHelli();
  void ActiveRobot();
  void DisableVehicles();
  void ParachuteActive();
  void ParachuteDeActive();
  void TextureSelect();

  static void describe(TypeBuilder<VehicleTransformControl>& t);

 private:
  bool forms_intact(const char* caller);
  void robot_to_vehicle(SceneObject& model, void (VehicleTransformControl::*second_half)());
  // The pose of the active "VehicleActive" marker, or false (with a warning) when there is none.
  bool marker_pose(glm::vec3& position, glm::quat& rotation, const char* caller);
  void place_road_vehicle(SceneObject& vehicle, std::size_t index, const char* caller);
  void road_to_robot(SceneObject& model, std::size_t index);
  void restore_robot(SceneObject& model);
};

}  // namespace mm
