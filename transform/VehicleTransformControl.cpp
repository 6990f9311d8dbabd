/*
 * Switches the player between robot, car, bus and helicopter by turning scene objects on and off.
 * Each switch has two halves joined by a timer: the first shows a transformation model, the second
 * hides it and hands over cameras and controls. CarActive, BusActive and HellicopterActive lead to
 * the matching ThirdPersonDisable method; ActiveRobot leads to DisableVehicles. The way back finds
 * its form by asking which vehicle is active, so that vehicle must stay active between the halves.
 * TextureSelect runs once after start to show the robot and paint it.
 */
#include "transform/VehicleTransformControl.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "shop/LoadItem.hpp"

namespace mm {

namespace {
constexpr double kRobotToVehicle = 3.7;  // s: length of the robot-to-vehicle models
constexpr double kRoadToRobot = 3.0;     // s: car or bus back to the robot
constexpr double kHelliToRobot = 4.0;    // s: helicopter back to the robot
constexpr double kSkinDelay = 0.05;      // s: after start, once the item loader has run
constexpr double kParachuteOpens = 1.0;  // s after the robot is back
constexpr double kParachuteCloses = 5.0;
// Positions in VehicleCamera, Chassis and WheelColider, which must all keep this order.
constexpr std::size_t kBus = 0, kCar = 1;
constexpr std::size_t kSkinParts = 17;

// An object without an AudioSource is simply silent.
void play_sound(SceneObject& o) {
  if (auto* s = o.get_component<AudioSource>()) s->Play();
}
}  // namespace

// Everything the player could steer is off until TextureSelect shows the robot. Instance is set
// here and not on waking, so code that reads it earlier must allow for null.
void VehicleTransformControl::start() {
  Instance = this;
  VehicleControl->set_active(false);
  HelliCopControl->set_active(false);
  ThirdpersonControl->set_active(false);
  Robot->set_active(false);
  call_later(&VehicleTransformControl::TextureSelect, kSkinDelay);
}

// --- robot to vehicle ---

void VehicleTransformControl::robot_to_vehicle(SceneObject& model, void (VehicleTransformControl::*second_half)()) {
  // Only the body and the controls go off here. ThirdPesonPlayer stays active until the second
  // half, which lets it play the sound.
  Robot->set_active(false);
  model.set_active(true);
  ThirdpersonControl->set_active(false);
  play_sound(*ThirdPesonPlayer);
  RotateCam->set_active(true);
  call_later(second_half, kRobotToVehicle);
}

void VehicleTransformControl::CarActive() {
  robot_to_vehicle(*RobotToCar, &VehicleTransformControl::ThirdPersonDisableCar);
}
void VehicleTransformControl::BusActive() {
  robot_to_vehicle(*RobotToBus, &VehicleTransformControl::ThirdPersonDisableBus);
}
void VehicleTransformControl::HellicopterActive() {
  robot_to_vehicle(*RobotToHellicopter, &VehicleTransformControl::ThirdPersonDisableHelli);
}

// The outputs are written only when the result is true. Callers pass uninitialised variables and
// must not read them after false.
bool VehicleTransformControl::marker_pose(glm::vec3& position, glm::quat& rotation, const char* caller) {
  SceneObject* marker = scene().find("VehicleActive");
  if (!marker) {
    log().warningf("{}: no active \"VehicleActive\" marker: the vehicle stays where it stands", caller);
    return false;
  }
  position = marker->position();
  rotation = marker->rotation();
  return true;
}

// `vehicle` and `index` must name the same form: kCar selects RobotToCar, any other index
// RobotToBus, and the same index picks the chassis, wheel colliders and camera.
void VehicleTransformControl::place_road_vehicle(SceneObject& vehicle, std::size_t index, const char* caller) {
  SceneObject& model = index == kCar ? *RobotToCar : *RobotToBus;
  model.set_active(false);
  entry(Chassis, index).set_active(true);
  entry(WheelColider, index).set_active(true);
  vehicle.set_active(true);
  glm::vec3 p;
  glm::quat r;
  if (marker_pose(p, r, caller)) {
    vehicle.set_position(p);
    vehicle.set_rotation(r);
  }
  entry(VehicleCamera, index).set_active(true);
  // The camera's parent and the camera component are switched separately, and restore_robot turns
  // both on again.
  ThirdPersonCameraParent->set_active(false);
  ThirdPersonCamera->set_enabled(false);
  RotateCam->set_active(false);
  ThirdPesonPlayer->set_active(false);
  VehicleControl->set_active(true);
}

void VehicleTransformControl::ThirdPersonDisableCar() { place_road_vehicle(*Car, kCar, "ThirdPersonDisableCar"); }
void VehicleTransformControl::ThirdPersonDisableBus() { place_road_vehicle(*Bus, kBus, "ThirdPersonDisableBus"); }

// Same order of ideas as for the road vehicles, but the helicopter has no entry in the indexed
// lists and uses its own control set.
void VehicleTransformControl::ThirdPersonDisableHelli() {
  Hellicopter->set_active(true);
  glm::vec3 p;
  glm::quat r;
  if (marker_pose(p, r, "ThirdPersonDisableHelli")) {
    Hellicopter->set_position(p);
    Hellicopter->set_rotation(r);
  }
  HelliCopControl->set_active(true);
  ThirdPersonCameraParent->set_active(false);
  ThirdPersonCamera->set_enabled(false);
  RotateCam->set_active(false);
  ThirdPesonPlayer->set_active(false);
  RobotToHellicopter->set_active(false);
}

// --- vehicle to robot ---

void VehicleTransformControl::road_to_robot(SceneObject& model, std::size_t index) {
  model.set_active(true);
  play_sound(model);
  entry(Chassis, index).set_active(false);
  entry(WheelColider, index).set_active(false);
  call_later(&VehicleTransformControl::DisableVehicles, kRoadToRobot);
}

// A defeat destroys the form it wrecks, with the vehicle-to-robot model inside it; a way back
// that started before is then over: the defeat has the screen, nothing is restored.
bool VehicleTransformControl::forms_intact(const char* caller) {
  // All three forms and their models are required, so the loss of one ends the way back for every
  // form. Both halves ask, because a defeat can fall in the 3 or 4 s between them.
  if (Bus && Car && Hellicopter && BusToRobot && CarToRobot && HelliRobot) return true;
  log().infof("{}: the vehicle was wrecked; nothing to transform back", caller);
  return false;
}

// With no vehicle active, as when the player is already the robot, nothing is shown and no timer
// starts.
void VehicleTransformControl::ActiveRobot() {
  if (!forms_intact("ActiveRobot")) return;
  if (Bus->active_in_hierarchy()) {
    road_to_robot(*BusToRobot, kBus);
  } else if (Car->active_in_hierarchy()) {
    road_to_robot(*CarToRobot, kCar);
  } else if (Hellicopter->active_in_hierarchy()) {
    HelliRobot->set_active(true);
    play_sound(*HelliRobot);
    // The model takes over the place of HelliChild, which is then hidden until DisableVehicles
    // turns it on again. The helicopter itself stays active for that method to find.
    HelliRobot->set_position(HelliChild->position());
    HelliChild->set_active(false);
    call_later(&VehicleTransformControl::DisableVehicles, kHelliToRobot);
  }
}

// Puts the robot and its camera where the transformation model stands. Both road cameras go off
// whichever form is ending, so the caller need not say which one was in use.
void VehicleTransformControl::restore_robot(SceneObject& model) {
  Robot->set_active(true);
  entry(VehicleCamera, kBus).set_active(false);
  entry(VehicleCamera, kCar).set_active(false);
  ThirdPersonCameraParent->set_active(true);
  ThirdPersonCamera->set_enabled(true);
  ThirdPesonPlayer->set_active(true);
  ThirdPesonPlayer->set_position(model.position());
  ThirdPersonCamera->object().set_position(model.position());
}

void VehicleTransformControl::DisableVehicles() {
  if (!forms_intact("DisableVehicles")) return;
  if (Bus->active_in_hierarchy()) {
    Bus->set_active(false);
    restore_robot(*BusToRobot);
  } else if (Car->active_in_hierarchy()) {
    Car->set_active(false);
    restore_robot(*CarToRobot);
  } else if (Hellicopter->active_in_hierarchy()) {
    Hellicopter->set_active(false);
    restore_robot(*HelliRobot);
    // Both delays count from this moment, so the parachute is open from 1 s to 5 s, at most 4 s;
    // RobotCharacter closes it sooner when the ground check hits.
    call_later(&VehicleTransformControl::ParachuteActive, kParachuteOpens);
    call_later(&VehicleTransformControl::ParachuteDeActive, kParachuteCloses);
  }
  // This part runs whichever branch was taken, so no model or vehicle control set stays on beside
  // the robot's.
  BusToRobot->set_active(false);
  CarToRobot->set_active(false);
  HelliRobot->set_active(false);
  VehicleControl->set_active(false);
  HelliCopControl->set_active(false);
  ThirdpersonControl->set_active(true);
  HelliChild->set_active(true);
}

void VehicleTransformControl::ParachuteActive() { Parachute->set_active(true); }

void VehicleTransformControl::ParachuteDeActive() {
  // Runs also after a landing has already closed the parachute, so the helicopter's child is
  // turned on in both cases.
  Parachute->set_active(false);
  if (SceneObject* child = Hellicopter->child(2)) child->set_active(true);
  else log().warning("ParachuteDeActive: the helicopter has no child 2");
}

// --- skin ---

void VehicleTransformControl::TextureSelect() {
  Robot->set_active(true);
  LoadItem& loader = *LoadItem::Instance;
  // The order pairs each set with the item of the same index: if items[2] is the first active one,
  // the robot becomes Green.
  const TextureSet* sets[] = {&loader.Red, &loader.Yellow, &loader.Green, &loader.Turq, &loader.Pink};
  const TextureSet* chosen = nullptr;
  // Stops at the first active item, and at the end of a list shorter than five.
  for (std::size_t i = 0; i < 5 && i < loader.items.size(); ++i) {
    SceneObject* item = loader.items[i].get();
    if (item && item->active_in_hierarchy()) {
      chosen = sets[i];
      break;
    }
  }
  // Without an active item the robot keeps the textures it has.
  if (!chosen) return;
  // The shortest list sets the limit: 17 renderers with 15 textures paint 15 parts, and the rest
  // stay as they are.
  std::size_t count = std::min({kSkinParts, loader.rend.size(), chosen->size()});
  if (count < kSkinParts)
    log().warningf("TextureSelect: {} renderers and {} textures: painting {} of the {} skin parts", loader.rend.size(),
                   chosen->size(), count, kSkinParts);
  // A missing renderer is skipped without shifting the others, so part i still gets texture i.
  for (std::size_t i = 0; i < count; ++i)
    if (Renderer* r = loader.rend[i].get()) r->material().main_texture = (*chosen)[i];
}

void VehicleTransformControl::describe(TypeBuilder<VehicleTransformControl>& t) {
  using V = VehicleTransformControl;
  // Scene data refers to members by these strings, so a renamed member must keep its string or the
  // scenes must change with it.
  t.field("Robot", &V::Robot)
      .field("ThirdPesonPlayer", &V::ThirdPesonPlayer)
      .field("ThirdPersonCamera", &V::ThirdPersonCamera)
      .field("ThirdPersonCameraParent", &V::ThirdPersonCameraParent)
      .field("RobotToCar", &V::RobotToCar)
      .field("RobotToBus", &V::RobotToBus)
      .field("RobotToHellicopter", &V::RobotToHellicopter)
      .field("Bus", &V::Bus)
      .field("Car", &V::Car)
      .field("Hellicopter", &V::Hellicopter)
      .field("ThirdpersonControl", &V::ThirdpersonControl)
      .field("VehicleControl", &V::VehicleControl)
      .field("HelliCopControl", &V::HelliCopControl)
      .field("VehicleCamera", &V::VehicleCamera)
      .field("RotateCam", &V::RotateCam)
      .field("CarToRobot", &V::CarToRobot)
      .field("BusToRobot", &V::BusToRobot)
      .field("HelliRobot", &V::HelliRobot)
      .field("Chassis", &V::Chassis)
      .field("WheelColider", &V::WheelColider)
      .field("HelliChild", &V::HelliChild)
      .field("Parachute", &V::Parachute)
      .field("MiniMap", &V::MiniMap)
      .field("FinishPlayer", &V::FinishPlayer)
      .field("DestroyVehicles", &V::DestroyVehicles)
      .field("FinalDeathEffect", &V::FinalDeathEffect)
      .field("MissionAccom", &V::MissionAccom)
      .op("CarActive", &V::CarActive)
      .op("BusActive", &V::BusActive)
      .op("HellicopterActive", &V::HellicopterActive)
      .op("ThirdPersonDisableCar", &V::ThirdPersonDisableCar)
      .op("ThirdPersonDisableBus", &V::ThirdPersonDisableBus)
      .op("ThirdPersonDisableHelli", &V::ThirdPersonDisableHelli)
      .op("ActiveRobot", &V::ActiveRobot)
      .op("DisableVehicles", &V::DisableVehicles)
      .op("ParachuteActive", &V::ParachuteActive)
      .op("ParachuteDeActive", &V::ParachuteDeActive)
      .op("TextureSelect", &V::TextureSelect)
      .static_field("Instance", &V::Instance);
}

}  // namespace mm
