#pragma once
// The demo pilot: plays levels as a person would, through the touch controls only. It is an
// input source with fingers of its own (touch ids from kFirstTouch up): it taps the objective's
// Accept button, pushes the on-screen joystick toward the nearest enemy (or a coin close by),
// drags the free screen to turn the robot's camera that way, holds Fire, taps Kick and Special,
// flies with the helicopter's buttons and taps the transform-back button, all at the screen
// positions where the controls are laid out. At a level's end it takes the panel's way on:
// the next-level button after a win, the main-menu button after a loss (closing the advert
// first), then the next level's tile on the level selection.
//
//   Pilot& pilot = attach_pilot(engine, PilotPlan{1, 2}, std::cout);
//   while (!pilot.finished()) engine.frame(1.0 / 60.0);
//
// It reads the scene (positions, which form and which panel is active) and changes nothing in
// it: everything it does goes through touches. Two things are not taps: it opens the level
// selection to begin, and a level whose tile is still locked (a loss before it) is started by
// the operation that tile's button calls, as a fresh start. Decisions use only game time and
// frame time and what the scene shows, so the same seed and frame time give the same run.
// Each event of a level is one line on `out`, e.g.
//   level 1: objective accepted, goal 3000
//   level 1: kill 1, score 500/ 3000 at 0:14
//   level 1 complete: score 3000/ 3000, 6 kills, reward 100 coins, time 1:02
// and "level N failed: ..." for a loss; warnings and errors of the game's log are relayed as
// "  log warning: ..." lines, and a summary line ends the run.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/handle.hpp"

namespace mm {

class Button;
class SceneObject;
class TouchControls;

struct PilotPlan {
  int first_level = 1;           // 1..10
  int last_level = 1;            // >= first_level
  double give_up_after = 600.0;  // s of game time in a level scene without an end: the pilot leaves it
};

struct PilotLevelResult {
  int level = 0;
  bool complete = false;
  bool gave_up = false;  // no end after give_up_after: left through the pause panel
  int score = 0;
  int goal = 0;
  int kills = 0;
  double seconds = 0.0;  // game time from the objective's accept to the panel
  float reward = 0.0f;   // coins the level-complete panel pays
};

class Pilot : public EngineSystem {
 public:
  static constexpr int kFirstTouch = 100;  // touch ids the pilot's fingers use

  Pilot(Engine& engine, PilotPlan plan, std::ostream& out);

  bool finished() const { return phase_ == Phase::Done; }
  const std::vector<PilotLevelResult>& results() const { return results_; }
  // Every line printed so far.
  const std::vector<std::string>& lines() const { return lines_; }

  // At the input step, after the frame's edges were cleared: look, decide, touch.
  void poll(TouchControls& controls);
  void scene_live(Scene& scene) override;

 private:
  enum class Phase { ToSelection, Selecting, Playing, Ending, Leaving, Done };
  enum class Form { None, Robot, Car, Bus, Helicopter };
  enum Slot { Stick, Fire, Look, Up, Down, YawLeft, YawRight, Brake, kSlots };

  struct Finger {
    int id = 0;
    bool down = false;
    Ref<SceneObject> on;  // the control it went down on (none for a look drag)
    glm::vec2 at{0.0f};
    glm::vec2 start{0.0f};
  };
  struct Hold {
    SceneObject* control = nullptr;  // null: a drag on the free screen
    glm::vec2 at{0.0f};
  };

  void say(const std::string& line);
  void relay_log();
  double now() const;
  std::string clock(double seconds) const;

  // Per phase.
  void select_level();
  void play();
  void give_up();
  void end_level();
  void leave_level();
  void finish();

  // Play, per form.
  Form form() const;
  SceneObject* form_object(Form f) const;
  void drive_robot(SceneObject& body);
  void drive_road_vehicle(SceneObject& vehicle);
  void fly_helicopter(SceneObject& helicopter);
  void maybe_transform_back(SceneObject& vehicle, Form f);
  void watch_score();

  // Targets.
  SceneObject* nearest(const std::vector<SceneObject*>& of, glm::vec3 from, float within) const;
  SceneObject* goal_for(SceneObject& form, bool rings, bool coins_ahead_only);
  bool given_up(const SceneObject* o) const;

  // Touches.
  SceneObject* control(SceneObject* set, std::string_view name) const;
  Button* button_calling(SceneObject* root, const void* op) const;
  bool tap_button(Button* button);
  void hold(Slot slot, SceneObject* control, glm::vec2 offset = glm::vec2(0.0f));
  void push_stick(SceneObject* joystick, glm::vec2 value);
  void look_toward(float yaw_error);
  void apply(TouchControls& controls);
  void lift_all();

  Engine& engine_;
  PilotPlan plan_;
  std::ostream& out_;
  std::vector<std::string> lines_;
  std::vector<PilotLevelResult> results_;
  Phase phase_ = Phase::ToSelection;
  int level_ = 0;
  std::uint64_t log_seen_ = 0;
  int scene_serial_ = 0;           // counts scenes that went live
  int phase_serial_ = -1;          // the scene the phase began in
  double scene_began_ = 0.0;       // unscaled time the scene went live, s
  double scene_game_began_ = 0.0;  // game time the scene went live, s
  int leave_serial_ = -1;          // the scene a way-on button was tapped in

  // The level being played.
  bool accepted_ = false;
  double accepted_at_ = 0.0;
  int last_score_ = 0;
  int kills_ = 0;
  std::size_t enemies_seen_ = 0;
  int rings_passed_ = 0;  // rings flown through since the last look at the score
  Form last_form_ = Form::None;
  double form_since_ = 0.0;
  bool transformed_back_ = false;
  glm::vec3 stuck_from_{0.0f};
  double stuck_check_ = 0.0;
  double dodge_until_ = 0.0;
  int dodges_ = 0;
  double next_kick_ = 0.0;
  double next_special_ = 0.0;
  double next_missile_ = 0.0;
  double ended_at_ = 0.0;
  bool reported_ = false;  // the win's line is out
  float coins_ = 0.0f;

  // This frame's wishes and the fingers that carry them out.
  std::vector<Hold> holds_;
  std::vector<bool> wanted_;
  std::vector<glm::vec2> taps_;
  Finger fingers_[kSlots];
  int next_tap_id_ = 0;
  std::vector<SceneObject*> scratch_;
  struct GivenUp {
    Ref<SceneObject> what;
    double until = 0.0;  // game time
  };
  std::vector<GivenUp> given_up_;
  Ref<SceneObject> chasing_;
  float chasing_best_ = 0.0f;  // m: the closest it came to the goal
  double chasing_since_ = 0.0;
};

// Adds a pilot to the engine (it owns it) and its fingers to the engine's input system.
Pilot& attach_pilot(Engine& engine, PilotPlan plan, std::ostream& out);

// "N" or "A-B" (1..10, A <= B) into a plan; false with the reason in `error`.
bool parse_pilot_levels(const std::string& text, PilotPlan& plan, std::string& error);

}  // namespace mm
