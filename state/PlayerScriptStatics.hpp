#pragma once
// Game-wide statics of PlayerScript (objectives/); conventions in state/game_state.hpp.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/handle.hpp"

namespace mm {

class PlayerScript;
class SceneObject;

struct PlayerScriptStatics {
  static inline Ref<SceneObject> tempPos;  // the respawn marker of the last fresh start; nothing reads it
  // Restore flag: the next start of a PlayerScript puts the player at Pos/Rot.
  static inline bool isChkPoint = false;
  static inline bool isStart = false;       // a checkpoint has been passed; never cleared
  static inline glm::vec3 Pos{0.0f};        // respawn position, world (metres)
  static inline glm::quat Rot{1, 0, 0, 0};  // respawn rotation, world
  static inline Ref<PlayerScript> Instance;
};

}  // namespace mm
