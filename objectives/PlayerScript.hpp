#pragma once
// The player's body's reactions to the level: coins, checkpoints, the finish line, the ground
// volume, hurdles and obstacles, and a restart at the saved pose.
//
// At start it takes the respawn pose from `myPlayerPos`, or, with the restore flag isChkPoint
// raised, puts the player at the pose taken at the last fresh start. Each trigger entry starts
// one trigger sequence that tests the entered object's tag ("Coin", then "FinishLine", then
// "Ground", then "Checkpoint"); collisions test "Hurdle" and "Hit". RetryForCheckpoint spends
// one stored "star" to reload the scene.
//
// Finish timeline from the entry (game time): controls off and fireworks at once, the
// "BoyPlayer" body kinematic at 0.7 s (FinishDone), the finish figure and camera at 1.2 s
// (FinishCamActive), the restore flag lowered at 7 s.
#include "engine/core/behaviour.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/template.hpp"
#include "state/PlayerScriptStatics.hpp"

namespace mm {

class AudioSource;
class Rigidbody;

class PlayerScript : public Behaviour, public PlayerScriptStatics {
 public:
  Ref<SceneObject> myPlayerPos;  // respawn marker: its world pose is taken at a fresh start
  Ref<AudioSource> coinSound;
  Ref<AudioSource> chkpointSound;
  Ref<SceneObject> Fireworks;      // shown at the finish line
  Template DollarEffect;           // one copy per coin, at the player's pose
  Ref<SceneObject> FinishCam;      // shown at the end of the finish
  Ref<SceneObject> SwitchCam;      // the play camera, hidden then
  Ref<SceneObject> TouchControls;  // hidden at the finish line, on the ground and on a hit
  Ref<SceneObject> FinishPlayer;   // child 0: the boy's finish figure, child 1: the girl's
  Ref<SceneObject> TempLoc;        // the last checkpoint passed; nothing reads it
  Ref<SceneObject> Boy;
  Ref<SceneObject> Girl;

  void start() override;
  void on_trigger_enter(Collider& other) override;
  void on_collision_enter(const Collision& collision) override;

  void RetryForCheckpoint();
  void FinishDone();
  void FinishCamActive();

  static void describe(TypeBuilder<PlayerScript>& t);

 private:
  Sequence TriggerSequence(Ref<SceneObject> other);
  // The body of the object named "BoyPlayer", or null with a warning naming `step`.
  Rigidbody* boy_player_body(const char* step);
  void show_finish_figure(const char* line, std::size_t child);

  Ref<SceneObject> Player;  // declared by the game; nothing uses it
};

}  // namespace mm
