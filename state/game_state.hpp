#pragma once
// Game-wide values: static fields that live for the whole run, keep their values across
// scene loads, start at 0 / false / none, and are never stored. Each class below carries the
// statics of the game class of the same name without the "Statics" suffix; that class
// derives from it, so code reads them as LevelHandlerImpossible::levelNo1.
//
// Published instances: a behaviour stores itself in its class's `Instance` when it starts (the
// character controller when it wakes). They are handles: once their scene is gone they read
// as none. A later instance overwrites an earlier one; nothing clears them.
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/handle.hpp"
#include "engine/core/scene_object.hpp"

namespace mm {

class GamePlayHandlerCity;
class VehicleTransformControl;
class LoadLevel;
class ScoreCount;
class HealthBar;
class LoadItem;
class AddCoins;
class PlayerScript;
class TimeRequiredScript;
class SpecificationControl;
class MainMenu;
class ObjectRotation;
class DamageManager;
class ThirdPersonCharacter;

struct LevelHandlerImpossibleStatics {
  static inline int levelNo1 = 0;  // 0 until a level is chosen, then 1..10
};

struct ScoreCountStatics {
  static inline int PlayerScore = 0;  // the kill score; reset when a play scene starts
  static inline Ref<ScoreCount> Instance;
};

struct RampMapSelectionStatics {
  static inline int RampMap = 0;  // 1..4 once chosen
};

struct TrackMapSelectionStatics {
  static inline int TrackMap = 0;  // 1..4 once chosen
};

struct PlayerScriptStatics {
  static inline bool isChkPoint = false;
  static inline bool isStart = false;
  static inline glm::vec3 Pos{0.0f};
  static inline glm::quat Rot{1.0f, 0.0f, 0.0f, 0.0f};
  static inline Ref<SceneObject> tempPos;
  static inline Ref<PlayerScript> Instance;
};

struct GamePlayHandlerCityStatics { static inline Ref<GamePlayHandlerCity> Instance; };
struct VehicleTransformControlStatics { static inline Ref<VehicleTransformControl> Instance; };
struct LoadLevelStatics { static inline Ref<LoadLevel> instance; };
struct HealthBarStatics { static inline Ref<HealthBar> Instance; };
struct LoadItemStatics { static inline Ref<LoadItem> Instance; };
// The key and amount of the coin adder that started last, kept by value: the level reward is
// paid from them, also after a pickup destroyed that adder (its Instance then reads as none).
struct AddCoinsReward {
  std::string AddTo;
  float amount = 0.0f;
};
struct AddCoinsStatics {
  static inline Ref<AddCoins> Instance;
  static inline std::optional<AddCoinsReward> InstanceReward;  // none until an adder starts
};
struct TimeRequiredScriptStatics { static inline Ref<TimeRequiredScript> instance; };
struct SpecificationControlStatics { static inline Ref<SpecificationControl> Instance; };
struct MainMenuStatics { static inline Ref<MainMenu> Instance; };
struct ObjectRotationStatics { static inline Ref<ObjectRotation> Instance; };
struct DamageManagerStatics { static inline Ref<DamageManager> Instance; };
// The third-person character controller publishes itself when it wakes.
struct ThirdPersonCharacterStatics { static inline Ref<ThirdPersonCharacter> Instance; };

// Registers the value statics above under their class names ("LevelHandlerImpossible.levelNo1")
// for the scenario runner and the console. Published instances are registered with their
// behaviours, which know their own types.
void register_game_state();

}  // namespace mm
