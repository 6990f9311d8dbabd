#include "app/pilot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>

#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/types.hpp"
#include "engine/input/input_system.hpp"
#include "engine/kits/ads/house_ads.hpp"
#include "engine/physics/physics.hpp"
#include "engine/kits/character/third_person_camera_rig.hpp"
#include "engine/kits/character/third_person_user_control.hpp"
#include "engine/render/render.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/touch_widgets.hpp"
#include "engine/ui/ui_system.hpp"
#include "level/GamePlayHandlerCity.hpp"
#include "menus/LevelHandlerImpossible.hpp"
#include "menus/MainMenu.hpp"
#include "objectives/Objective.hpp"
#include "objectives/ScoreCount.hpp"
#include "shop/ItemManager.hpp"
#include "state/AddCoinsStatics.hpp"
#include "state/keys.hpp"
#include "state/scenes.hpp"
#include "transform/VehicleTransformControl.hpp"

namespace mm {

namespace {

// How the pilot plays: distances in metres, times in seconds of game time.
constexpr float kFireRange = 42.0f;      // the guns aim by themselves within 45 m
constexpr float kKickRange = 2.6f;       // the kick collider reaches about a metre past the robot
constexpr float kSpecialRange = 5.0f;    // the special attack's collider is wider than the kick's
constexpr float kStandOff = 1.6f;        // the robot stops this close to its target
constexpr float kCoinDetour = 14.0f;     // a coin this close is fetched first, unless an enemy is closer
constexpr double kReadGoal = 2.0;        // the objective's text shows 1.5 s after the level starts
constexpr double kVehicleStint = 35.0;   // time in a vehicle before transforming back
constexpr double kStuckWindow = 3.0;     // moved less than 1 m in this long while pushing: stuck
constexpr double kNoProgress = 10.0;     // chasing a coin or ring this long without closing 2 m: leave it
constexpr double kPanelPause = 1.5;      // a person looks at a panel before tapping it
constexpr float kLookGain = 0.5f;        // share of the camera's yaw error dragged away per frame
constexpr float kMaxDragPixels = 60.0f;  // per frame

// The level tiles' operations on the level selection, by level number.
constexpr void (LevelHandlerImpossible::*kLevelOps[10])() = {
    &LevelHandlerImpossible::Level1, &LevelHandlerImpossible::Level2, &LevelHandlerImpossible::Level3,
    &LevelHandlerImpossible::Level4, &LevelHandlerImpossible::Level5, &LevelHandlerImpossible::Level6,
    &LevelHandlerImpossible::Level7, &LevelHandlerImpossible::Level8, &LevelHandlerImpossible::Level9,
    &LevelHandlerImpossible::Level10};

template <class C>
const OpInfo* op_of(void (C::*fn)()) {
  return find_op_for(TypeTable::get().find<C>(), fn);
}

bool active(const SceneObject* o) { return o && o->active_in_hierarchy(); }
bool active(const Ref<SceneObject>& o) { return active(o.get()); }

glm::vec3 flat(glm::vec3 v) {
  v.y = 0.0f;
  return v;
}

// Radians from `forward` to `to` about the vertical, positive toward +X when facing +Z (to
// the right), in -pi..pi; both flattened.
float signed_angle(glm::vec3 forward, glm::vec3 to) {
  forward = flat(forward);
  to = flat(to);
  glm::vec3 right(forward.z, 0.0f, -forward.x);
  return std::atan2(glm::dot(to, right), glm::dot(to, forward));
}

float yaw_of(glm::vec3 v) { return std::atan2(v.x, v.z); }

float wrap(float radians) { return std::remainder(radians, 2.0f * glm::pi<float>()); }

template <class Fn>
void walk(SceneObject& o, Fn&& fn) {
  fn(o);
  for (SceneObject* c : o.children())
    if (c) walk(*c, fn);
}

// The input source that hands the pilot the touch controls at the input step.
class PilotFingers : public InputSource {
 public:
  explicit PilotFingers(Pilot& pilot) : pilot_(pilot) {}
  void poll(TouchControls& controls) override { pilot_.poll(controls); }

 private:
  Pilot& pilot_;  // both live as long as the engine
};

const char* form_name(int f) {
  static const char* names[] = {"nothing", "the robot", "the car", "the bus", "the helicopter"};
  return names[f];
}

}  // namespace

Pilot::Pilot(Engine& engine, PilotPlan plan, std::ostream& out)
    : engine_(engine), plan_(plan), out_(out), wanted_(kSlots, false) {
  MM_ASSERT(plan.first_level >= 1 && plan.last_level <= 10 && plan.first_level <= plan.last_level,
            "parse_pilot_levels checks the range");
  holds_.resize(kSlots);
  for (int s = 0; s < kSlots; ++s) fingers_[s].id = kFirstTouch + s;
  level_ = plan.first_level;
  log_seen_ = engine.log().next_serial();
}

void Pilot::say(const std::string& line) {
  lines_.push_back(line);
  out_ << line << '\n' << std::flush;
}

// Warnings and errors of the game's log go into the flow, where a reader sees them.
void Pilot::relay_log() {
  const Log& log = engine_.log();
  for (auto it = log.begin_since(log_seen_); it != log.end(); ++it) {
    if (it->level != LogLevel::Info) say(fmt::format("  log {}: {}", to_string(it->level), it->text));
    if (it->text == "Score 500 Plus") ++rings_passed_;  // the helicopter's line for a ring
  }
  log_seen_ = log.next_serial();
}

double Pilot::now() const { return engine_.time().time; }

std::string Pilot::clock(double seconds) const {
  int t = static_cast<int>(std::max(0.0, seconds));
  return fmt::format("{}:{:02}", t / 60, t % 60);
}

void Pilot::scene_live(Scene&) { ++scene_serial_; }

void Pilot::poll(TouchControls& controls) {
  relay_log();
  std::fill(wanted_.begin(), wanted_.end(), false);
  taps_.clear();
  Scene* scene = engine_.scene();
  if (phase_ == Phase::ToSelection && !engine_.pending_load()) {
    // The program starts the pilot at the level selection, where a level tile starts a level.
    say(fmt::format("pilot: levels {}-{}, starting at the level selection", plan_.first_level, plan_.last_level));
    engine_.load_scene(scenes::kLevelSelection);
    phase_ = Phase::Selecting;
  } else if (phase_ != Phase::Done && scene && !engine_.pending_load()) {
    if (phase_serial_ != scene_serial_) {
      phase_serial_ = scene_serial_;
      scene_began_ = engine_.time().unscaled_time;
      scene_game_began_ = now();
    }
    switch (phase_) {
      case Phase::ToSelection: break;
      case Phase::Selecting: select_level(); break;
      case Phase::Playing: play(); break;
      case Phase::Ending: end_level(); break;
      case Phase::Leaving: leave_level(); break;
      case Phase::Done: break;
    }
  } else if (phase_ == Phase::Done || !scene) {
    lift_all();
  }
  apply(controls);
}

// --- the level selection and the menus on the way to it ---

void Pilot::select_level() {
  Scene& scene = *engine_.scene();
  double in_scene = engine_.time().unscaled_time - scene_began_;
  if (in_scene < 0.5) return;  // the screen settles (locks hidden at start)
  if (scene.name() == scenes::kGamePlay) {
    // The tile's load took effect: the level begins.
    phase_ = Phase::Playing;
    accepted_ = false;
    last_score_ = ScoreCount::PlayerScore;
    kills_ = 0;
    enemies_seen_ = 0;
    rings_passed_ = 0;
    last_form_ = Form::None;
    transformed_back_ = false;
    next_kick_ = next_special_ = next_missile_ = 0.0;
    dodges_ = 0;
    dodge_until_ = 0.0;
    coins_ = 0.0f;
    if (AddCoinsStatics::InstanceReward) coins_ = engine_.store().get_float(AddCoinsStatics::InstanceReward->AddTo);
    say(fmt::format("level {}: started", level_));
    return;
  }
  if (scene.name() == scenes::kLevelSelection) {
    if (level_ < 1 || level_ > 10) return;
    auto fn = kLevelOps[level_ - 1];
    Button* tile = nullptr;
    for (SceneObject* root : scene.roots())
      if (!tile) tile = button_calling(root, op_of(fn));
    if (tap_button(tile)) {
      say(fmt::format("level {}: tapped its tile on the level selection", level_));
      return;
    }
    // A locked tile (its lock image covers it): a fresh start of that level takes the tile's
    // own way in, the number it records and the play scene it loads.
    LevelHandlerImpossible* handler = nullptr;
    for (SceneObject* root : scene.roots())
      walk(*root, [&](SceneObject& o) {
        if (!handler && o.active_in_hierarchy()) handler = o.get_component<LevelHandlerImpossible>();
      });
    if (!handler) {
      say(fmt::format("level {}: the level selection has no level buttons; the pilot stops", level_));
      finish();
      return;
    }
    say(fmt::format("level {}: locked on the level selection (\"{}\" = {}); started the way its tile starts it", level_,
                    keys::kCount1, engine_.store().get_int(keys::kCount1)));
    invoke_operation(*handler, fn);
    return;
  }
  // Elsewhere (the main menu, the shop): the buttons a player takes toward the level selection.
  if (in_scene < kPanelPause) return;
  for (const OpInfo* op : {op_of(&ItemManager::play), op_of(&MainMenu::Play)}) {
    Button* b = nullptr;
    for (SceneObject* root : scene.roots())
      if (!b) b = button_calling(root, op);
    if (tap_button(b)) {
      scene_began_ = engine_.time().unscaled_time;  // look again after the next screen shows
      return;
    }
  }
}

// --- a level in play ---

SceneObject* Pilot::form_object(Form f) const {
  VehicleTransformControl* vt = VehicleTransformControl::Instance.get();
  if (!vt) return nullptr;
  switch (f) {
    case Form::Robot: return vt->ThirdPesonPlayer.get();
    case Form::Car: return vt->Car.get();
    case Form::Bus: return vt->Bus.get();
    case Form::Helicopter: return vt->Hellicopter.get();
    case Form::None: break;
  }
  return nullptr;
}

// The form whose controls are on: a transformation in progress shows none.
Pilot::Form Pilot::form() const {
  VehicleTransformControl* vt = VehicleTransformControl::Instance.get();
  if (!vt) return Form::None;
  if (active(vt->ThirdpersonControl) && active(vt->Robot) && active(vt->ThirdPesonPlayer)) return Form::Robot;
  if (active(vt->VehicleControl) && active(vt->Car)) return Form::Car;
  if (active(vt->VehicleControl) && active(vt->Bus)) return Form::Bus;
  if (active(vt->HelliCopControl) && active(vt->Hellicopter)) return Form::Helicopter;
  return Form::None;
}

SceneObject* Pilot::nearest(const std::vector<SceneObject*>& of, glm::vec3 from, float within) const {
  SceneObject* best = nullptr;
  float best_d = within;
  for (SceneObject* o : of) {
    if (!active(o) || given_up(o)) continue;
    float d = glm::length(flat(o->position() - from));
    if (d < best_d) {
      best_d = d;
      best = o;
    }
  }
  return best;
}

bool Pilot::given_up(const SceneObject* o) const {
  return std::any_of(given_up_.begin(), given_up_.end(),
                     [&](const GivenUp& g) { return g.what.get() == o && now() < g.until; });
}

// The nearest live enemy, or a coin close by when no enemy is closer (a vehicle takes only a
// coin ahead of it: it cannot turn on the spot); on the helicopter the course's rings count
// as targets too. A goal chased for a while without getting closer is left for later.
SceneObject* Pilot::goal_for(SceneObject& form, bool rings, bool coins_ahead_only) {
  glm::vec3 from = form.position();
  Scene& scene = *engine_.scene();
  scene.find_all_with_tag("Enemy", scratch_);
  SceneObject* goal = nearest(scratch_, from, 1.0e6f);
  float goal_d = goal ? glm::length(flat(goal->position() - from)) : 1.0e6f;
  if (rings) {
    scene.find_all_with_tag("CheckPoint", scratch_);
    if (SceneObject* ring = nearest(scratch_, from, goal_d)) goal = ring;
  }
  goal_d = goal ? glm::length(flat(goal->position() - from)) : 1.0e6f;
  scene.find_all_with_tag("Coin", scratch_);
  if (coins_ahead_only)
    std::erase_if(scratch_, [&](SceneObject* c) {
      return std::abs(signed_angle(form.forward(), c->position() - from)) > glm::radians(30.0f);
    });
  if (SceneObject* coin = nearest(scratch_, from, std::min(kCoinDetour, goal_d))) goal = coin;
  if (!goal) return nullptr;
  float d = glm::length(flat(goal->position() - from));
  if (goal != chasing_.get()) {
    chasing_ = Ref<SceneObject>(goal);
    chasing_best_ = d;
    chasing_since_ = now();
  } else if (d < chasing_best_ - 2.0f) {
    chasing_best_ = d;
    chasing_since_ = now();
  } else if (now() - chasing_since_ > kNoProgress && goal->tag() != "Enemy") {
    // Circling round a coin or a ring: leave it for a while. Enemies come to the pilot anyway.
    std::erase_if(given_up_, [&](const GivenUp& g) { return now() >= g.until; });
    given_up_.push_back(GivenUp{Ref<SceneObject>(goal), now() + 30.0});
    chasing_ = nullptr;
  }
  return goal;
}

void Pilot::watch_score() {
  Scene& scene = *engine_.scene();
  scene.find_all_with_tag("Enemy", scratch_);
  std::size_t enemies = scratch_.size();
  int score = ScoreCount::PlayerScore;
  ScoreCount* sc = ScoreCount::Instance.get();
  int goal = sc ? sc->RequiredScore : 0;
  double t = now() - accepted_at_;
  for (int s = last_score_ + 500; s <= score; s += 500) {
    // A score event with an enemy gone is a kill, with a ring gone a ring flown through; the
    // others are the walking figures.
    if (enemies < enemies_seen_) {
      ++kills_;
      --enemies_seen_;
      say(fmt::format("level {}: kill {}, score {}/ {} at {}", level_, kills_, s, goal, clock(t)));
    } else if (rings_passed_ > 0) {
      --rings_passed_;
      say(fmt::format("level {}: ring flown through, score {}/ {} at {}", level_, s, goal, clock(t)));
    } else {
      say(fmt::format("level {}: +500, score {}/ {} at {}", level_, s, goal, clock(t)));
    }
  }
  if (score != last_score_ && (score - last_score_) % 500 != 0)
    say(fmt::format("level {}: score {}/ {} at {}", level_, score, goal, clock(t)));
  last_score_ = score;
  enemies_seen_ = enemies;
  rings_passed_ = 0;
  if (AddCoinsStatics::InstanceReward) {
    float coins = engine_.store().get_float(AddCoinsStatics::InstanceReward->AddTo);
    if (coins > coins_ + 0.5f)
      say(fmt::format("level {}: coins +{:.0f}, {:.0f} in all at {}", level_, coins - coins_, coins, clock(t)));
    coins_ = coins;
  }
}

void Pilot::play() {
  Scene& scene = *engine_.scene();
  GamePlayHandlerCity* flow = GamePlayHandlerCity::Instance.get();
  if (scene.name() != scenes::kGamePlay || !flow) return;
  // The end panels first: they are what the player sees.
  if (active(flow->levelCompletePanel) || active(flow->levelFailPanel)) {
    lift_all();
    PilotLevelResult r;
    r.level = level_;
    r.complete = active(flow->levelCompletePanel);
    r.score = ScoreCount::PlayerScore;
    ScoreCount* sc = ScoreCount::Instance.get();
    r.goal = sc ? sc->RequiredScore : 0;
    r.kills = kills_;
    r.seconds = accepted_ ? now() - accepted_at_ : 0.0;
    watch_score();
    // A win's line waits for the panel's reward adder to start (end_level).
    if (!r.complete)
      say(fmt::format("level {} failed: score {}/ {}, {} kills, time {}", level_, r.score, r.goal, r.kills,
                      clock(r.seconds)));
    results_.push_back(r);
    phase_ = Phase::Ending;
    ended_at_ = engine_.time().unscaled_time;
    reported_ = false;
    return;
  }
  // Paused (the window lost the focus, say): close the advert once it lets itself, then resume.
  if (auto* ads = engine_.system<HouseAds>(); ads && ads->covers_ui()) {
    if (ads->closable())
      taps_.push_back(HouseAds::close_box(engine_.system<UISystem>()->layout().screen_size()).center());
    return;
  }
  if (active(flow->pasuePanel)) {
    if (tap_button(button_calling(flow->pasuePanel.get(), op_of(&GamePlayHandlerCity::ResumeBtn))))
      say(fmt::format("level {}: paused; tapped resume", level_));
    return;
  }
  if (now() - scene_game_began_ > plan_.give_up_after) {
    give_up();
    return;
  }
  if (!accepted_) {
    if (now() - scene_game_began_ < kReadGoal) return;
    for (SceneObject* root : scene.roots()) {
      if (Button* b = button_calling(root, op_of(&Objective::Accept)); b && tap_button(b)) {
        accepted_ = true;
        accepted_at_ = now();
        ScoreCount* sc = ScoreCount::Instance.get();
        say(fmt::format("level {}: objective accepted, goal {}", level_, sc ? sc->RequiredScore : 0));
        break;
      }
    }
    return;
  }
  watch_score();
  Form f = form();
  if (f != last_form_) {
    if (f != Form::None)
      say(fmt::format("level {}: playing as {} at {}", level_, form_name(static_cast<int>(f)),
                      clock(now() - accepted_at_)));
    last_form_ = f;
    form_since_ = now();
    stuck_check_ = now();
    if (SceneObject* o = form_object(f)) stuck_from_ = o->position();
  }
  SceneObject* body = form_object(f);
  if (!body) return;  // transforming: hands off until the next control set shows
  switch (f) {
    case Form::Robot: drive_robot(*body); break;
    case Form::Car:
    case Form::Bus: drive_road_vehicle(*body); break;
    case Form::Helicopter: fly_helicopter(*body); break;
    case Form::None: break;
  }
  if (f != Form::Robot) maybe_transform_back(*body, f);
}

// No end after the plan's time: the pilot leaves the level through the pause menu.
void Pilot::give_up() {
  say(fmt::format("level {}: no end after {}; leaving through the pause menu", level_, clock(plan_.give_up_after)));
  PilotLevelResult r;
  r.level = level_;
  r.gave_up = true;
  r.score = ScoreCount::PlayerScore;
  ScoreCount* sc = ScoreCount::Instance.get();
  r.goal = sc ? sc->RequiredScore : 0;
  r.kills = kills_;
  r.seconds = accepted_ ? now() - accepted_at_ : 0.0;
  say(fmt::format("level {} failed: score {}/ {}, {} kills, time {}", level_, r.score, r.goal, r.kills,
                  clock(r.seconds)));
  results_.push_back(r);
  lift_all();
  phase_ = Phase::Ending;
  ended_at_ = engine_.time().unscaled_time;
}

SceneObject* Pilot::control(SceneObject* set, std::string_view name) const {
  if (!active(set)) return nullptr;
  SceneObject* found = nullptr;
  walk(*set, [&](SceneObject& o) {
    if (found || !o.active_in_hierarchy()) return;
    if (name == "Joystick") {
      if (o.get_component<VirtualJoystick>()) found = &o;
    } else if (auto* h = o.get_component<HoldButton>(); h && h->key == name) {
      found = &o;
    }
  });
  return found;
}

void Pilot::drive_robot(SceneObject& body) {
  VehicleTransformControl* vt = VehicleTransformControl::Instance.get();
  SceneObject* set = vt->ThirdpersonControl.get();
  glm::vec3 at = body.position();
  SceneObject* goal = goal_for(body, false, false);
  if (!goal) {
    hold(Stick, nullptr);
    return;
  }
  bool is_enemy = goal->tag() == "Enemy";
  glm::vec3 to = flat(goal->position() - at);
  float d = glm::length(to);
  // The way to walk: at the goal, or sideways for a while when a wall holds the robot.
  glm::vec3 way = d > 1e-3f ? to / d : glm::vec3(0.0f, 0.0f, 1.0f);
  if (now() < dodge_until_) {
    float side = (dodges_ % 2) ? 1.0f : -1.0f;
    way = glm::normalize(glm::vec3(way.z * side, 0.0f, -way.x * side) + way * 0.3f);
  } else if (now() - stuck_check_ > kStuckWindow) {
    bool pushed = d > kStandOff;
    if (pushed && glm::length(flat(at - stuck_from_)) < 1.0f) {
      ++dodges_;
      dodge_until_ = now() + 1.5;
    }
    stuck_check_ = now();
    stuck_from_ = at;
  }
  // The joystick walks along the camera's view: turn the view toward the way, then push.
  auto* user = body.get_component<ThirdPersonUserControl>();
  SceneObject* cam = user ? user->camera_object() : nullptr;
  auto* rig = cam ? cam->get_component<ThirdPersonCameraRig>() : nullptr;
  float cam_yaw = rig ? rig->yaw() : (cam ? yaw_of(cam->forward()) : 0.0f);
  look_toward(wrap(yaw_of(way) - cam_yaw));
  glm::vec3 fwd(std::sin(cam_yaw), 0.0f, std::cos(cam_yaw));
  glm::vec3 right(fwd.z, 0.0f, -fwd.x);
  bool walk_on = !is_enemy || d > kStandOff || now() < dodge_until_;
  glm::vec2 stick = walk_on ? glm::vec2(glm::dot(way, right), glm::dot(way, fwd)) : glm::vec2(0.0f);
  // Close in, face the enemy: a small push turns the robot without closing further.
  if (!walk_on && d > 1e-3f) stick = glm::vec2(glm::dot(way, right), glm::dot(way, fwd)) * 0.15f;
  push_stick(control(set, "Joystick"), stick);
  if (!is_enemy) return;
  Button* fire = button_calling(set, op_of(&GamePlayHandlerCity::Shoot));
  if (fire && d < kFireRange) hold(Fire, &fire->object());
  if (d < kKickRange && now() >= next_kick_ && tap_button(button_calling(set, op_of(&GamePlayHandlerCity::KickAttack))))
    next_kick_ = now() + 1.1;  // the kick collider stays on for 1 s
  // The special attack is ready when its collider rests (it is on until the effect, 2.5 s).
  Collider* special = nullptr;
  if (SceneObject* c = body.child(0)) special = c->get_component<Collider>();
  bool ready = !special || !special->enabled();
  if (d < kSpecialRange && ready && now() >= next_special_ &&
      tap_button(button_calling(set, op_of(&GamePlayHandlerCity::AttackSpecial))))
    next_special_ = now() + 6.0;
}

void Pilot::drive_road_vehicle(SceneObject& vehicle) {
  VehicleTransformControl* vt = VehicleTransformControl::Instance.get();
  SceneObject* set = vt->VehicleControl.get();
  glm::vec3 at = vehicle.position();
  SceneObject* goal = goal_for(vehicle, false, true);
  if (!goal) {
    push_stick(control(set, "Joystick"), glm::vec2(0.0f));
    return;
  }
  glm::vec3 to = flat(goal->position() - at);
  float d = glm::length(to);
  float angle = signed_angle(vehicle.forward(), to);
  float steer = std::clamp(angle / glm::radians(35.0f), -1.0f, 1.0f);
  float throttle = std::abs(angle) < glm::radians(100.0f) ? 1.0f : 0.6f;
  bool is_enemy = goal->tag() == "Enemy";
  if (is_enemy && d < 10.0f && std::abs(angle) < glm::radians(45.0f)) throttle = 0.0f;  // close: stand and shoot
  if (d < 15.0f && std::abs(angle) > glm::radians(70.0f)) {
    // Too close to turn round forward: back up with the wheels turned the other way.
    throttle = -1.0f;
    steer = -std::copysign(1.0f, angle);
  }
  if (now() < dodge_until_) {
    throttle = -1.0f;  // against a wall: back off, wheels turned the other way
    steer = -steer;
  } else if (now() - stuck_check_ > kStuckWindow) {
    if (throttle > 0.0f && glm::length(flat(at - stuck_from_)) < 1.0f) {
      ++dodges_;
      dodge_until_ = now() + 2.0;
    }
    stuck_check_ = now();
    stuck_from_ = at;
  }
  push_stick(control(set, "Joystick"), glm::vec2(steer, throttle));
  if (throttle == 0.0f) hold(Brake, control(set, "Brake"));
  Button* fire = button_calling(set, op_of(&GamePlayHandlerCity::Shoot));
  if (fire && is_enemy && d < kFireRange) hold(Fire, &fire->object());
}

void Pilot::fly_helicopter(SceneObject& helicopter) {
  VehicleTransformControl* vt = VehicleTransformControl::Instance.get();
  SceneObject* set = vt->HelliCopControl.get();
  glm::vec3 at = helicopter.position();
  SceneObject* goal = goal_for(helicopter, true, true);
  bool ring = goal && goal->tag() == "CheckPoint";
  bool is_enemy = goal && goal->tag() == "Enemy";
  // Height: a ring's own, else low enough for the guns and above the street's props.
  float want_y = ring ? goal->position().y : 9.0f;
  if (at.y < want_y - 1.0f) hold(Up, control(set, "Up"));
  if (at.y > want_y + 1.0f) hold(Down, control(set, "Down"));
  if (!goal) {
    push_stick(control(set, "Joystick"), glm::vec2(0.0f));
    return;
  }
  glm::vec3 to = flat(goal->position() - at);
  float d = glm::length(to);
  float angle = signed_angle(helicopter.forward(), to);
  if (angle > glm::radians(8.0f)) hold(YawRight, control(set, "YawRight"));
  if (angle < glm::radians(-8.0f)) hold(YawLeft, control(set, "YawLeft"));
  float forward = std::abs(angle) < glm::radians(35.0f) ? std::clamp(d / 25.0f, 0.25f, 1.0f) : 0.0f;
  if (is_enemy && d < 12.0f) forward = 0.0f;
  push_stick(control(set, "Joystick"), glm::vec2(0.0f, forward));
  Button* fire = button_calling(set, op_of(&GamePlayHandlerCity::Shoot));
  if (fire && is_enemy && d < kFireRange) hold(Fire, &fire->object());
  if (is_enemy && d < 60.0f && now() >= next_missile_ &&
      tap_button(button_calling(set, op_of(&GamePlayHandlerCity::Launcher))))
    next_missile_ = now() + 2.0;
}

// Every vehicle stint ends back on foot once: halfway to the goal, after a while, or when stuck.
void Pilot::maybe_transform_back(SceneObject&, Form f) {
  VehicleTransformControl* vt = VehicleTransformControl::Instance.get();
  SceneObject* set = f == Form::Helicopter ? vt->HelliCopControl.get() : vt->VehicleControl.get();
  bool stuck_long = dodges_ >= 4;
  // Half the goal met: the rest on foot, so a vehicle level shows both ways of fighting.
  ScoreCount* sc = ScoreCount::Instance.get();
  bool halfway = sc && ScoreCount::PlayerScore * 2 >= sc->RequiredScore;
  if (transformed_back_ || (now() - form_since_ < kVehicleStint && !stuck_long && !halfway)) return;
  if (tap_button(button_calling(set, op_of(&VehicleTransformControl::ActiveRobot)))) {
    transformed_back_ = true;
    dodges_ = 0;
    say(fmt::format("level {}: transform back to the robot at {}", level_, clock(now() - accepted_at_)));
  }
}

// --- the end of a level and the way on ---

void Pilot::end_level() {
  Scene& scene = *engine_.scene();
  GamePlayHandlerCity* flow = GamePlayHandlerCity::Instance.get();
  bool gone = scene.name() != scenes::kGamePlay || !flow;
  if (!gone && engine_.time().unscaled_time - ended_at_ < kPanelPause) return;
  PilotLevelResult& r = results_.back();
  if (r.complete && !reported_) {
    // The panel's coin adder has started by now: its amount is what the buttons pay.
    r.reward = AddCoinsStatics::InstanceReward ? AddCoinsStatics::InstanceReward->amount : 0.0f;
    say(fmt::format("level {} complete: score {}/ {}, {} kills, reward {:.0f} coins, time {}", level_, r.score, r.goal,
                    r.kills, r.reward, clock(r.seconds)));
    reported_ = true;
  }
  if (gone) {
    phase_ = Phase::Leaving;
    leave_serial_ = -1;
    return;
  }
  // A full-screen advert (the fail panel's, the pause's) is closed first, once it lets itself.
  if (auto* ads = engine_.system<HouseAds>(); ads && ads->covers_ui()) {
    if (ads->closable()) {
      auto* ui = engine_.system<UISystem>();
      taps_.push_back(HouseAds::close_box(ui->layout().screen_size()).center());
    }
    return;
  }
  bool more = level_ < plan_.last_level;
  Button* way = nullptr;
  if (r.complete) {
    way = button_calling(flow->levelCompletePanel.get(), more ? op_of(&GamePlayHandlerCity::NextLevel)
                                                              : op_of(&GamePlayHandlerCity::LevelCompleteHomeButton));
  } else if (active(flow->levelFailPanel)) {
    way = button_calling(flow->levelFailPanel.get(), op_of(&GamePlayHandlerCity::MainMenuButton));
  } else if (!active(flow->pasuePanel)) {
    // Giving up: the pause button, then the pause panel's way to the main menu.
    for (SceneObject* root : scene.roots())
      if (!way) way = button_calling(root, op_of(&GamePlayHandlerCity::PasueBtn));
    if (tap_button(way)) ended_at_ = engine_.time().unscaled_time;
    return;
  } else {
    way = button_calling(flow->pasuePanel.get(), op_of(&GamePlayHandlerCity::MainMenuButton));
  }
  if (tap_button(way)) {
    say(fmt::format("level {}: tapped {}", level_, way->object().name()));
    phase_ = Phase::Leaving;
    leave_serial_ = scene_serial_;
  } else if (engine_.time().unscaled_time - ended_at_ > 30.0) {
    say(fmt::format("level {}: the panel has no button to go on with; the pilot stops", level_));
    finish();
  }
}

void Pilot::leave_level() {
  if (scene_serial_ == leave_serial_) return;  // the next scene is not live yet
  if (level_ >= plan_.last_level) {
    finish();
    return;
  }
  ++level_;
  phase_ = Phase::Selecting;
}

void Pilot::finish() {
  int complete = 0, failed = 0;
  for (const auto& r : results_) (r.complete ? complete : failed) += 1;
  relay_log();
  say(fmt::format("pilot: {} levels played, {} complete, {} failed; {} error lines in the log", results_.size(),
                  complete, failed, engine_.log().count(LogLevel::Error)));
  phase_ = Phase::Done;
  lift_all();
}

// --- fingers ---

Button* Pilot::button_calling(SceneObject* root, const void* op) const {
  if (!root || !op) return nullptr;
  Button* found = nullptr;
  walk(*root, [&](SceneObject& o) {
    if (found || !o.active_in_hierarchy()) return;
    if (auto* b = o.get_component<Button>()) {
      for (const auto* list : {&b->on_click, &b->on_press})
        for (const CallBinding& c : *list)
          if (c.op == op) found = b;
    }
  });
  return found;
}

bool Pilot::tap_button(Button* button) {
  if (!button) return false;
  auto* ui = engine_.system<UISystem>();
  if (!ui || ui->reachable(*button) != ClickResult::Clicked) return false;
  const UIRect* rect = button->object().get_component<UIRect>();
  taps_.push_back(ui->layout().screen_rect(*rect).center());
  return true;
}

void Pilot::hold(Slot slot, SceneObject* control, glm::vec2 offset) {
  if (!control) return;
  auto* ui = engine_.system<UISystem>();
  const UIRect* rect = control->get_component<UIRect>();
  if (!ui || !rect) return;
  wanted_[slot] = true;
  holds_[slot] = Hold{control, ui->layout().screen_rect(*rect).center() + offset};
}

void Pilot::push_stick(SceneObject* joystick, glm::vec2 value) {
  if (!joystick) return;
  auto* stick = joystick->get_component<VirtualJoystick>();
  auto* ui = engine_.system<UISystem>();
  const UIRect* rect = joystick->get_component<UIRect>();
  if (!stick || !ui || !rect) return;
  float length = glm::length(value);
  if (length > 1.0f) value /= length;
  glm::vec2 size = ui->layout().screen_rect(*rect).size();
  float radius = stick->radius > 0.0f ? stick->radius * ui->layout().scale() : 0.5f * std::min(size.x, size.y);
  hold(Stick, joystick, value * radius * 0.98f);
}

void Pilot::look_toward(float yaw_error) {
  if (std::abs(yaw_error) < glm::radians(10.0f)) return;
  auto* ui = engine_.system<UISystem>();
  if (!ui) return;
  float drag_speed = 0.25f;  // degrees per UI unit, the rig's default
  float pixels = glm::degrees(yaw_error) * kLookGain / drag_speed * ui->layout().scale();
  wanted_[Look] = true;
  holds_[Look] = Hold{nullptr, glm::vec2(std::clamp(pixels, -kMaxDragPixels, kMaxDragPixels), 0.0f)};
}

void Pilot::lift_all() { std::fill(wanted_.begin(), wanted_.end(), false); }

void Pilot::apply(TouchControls& controls) {
  auto* ui = engine_.system<UISystem>();
  Scene* scene = engine_.scene();
  for (int s = 0; s < kSlots; ++s) {
    Finger& f = fingers_[s];
    if (!wanted_[s]) {
      if (f.down) controls.touch_up(f.id, f.at);
      f.down = false;
      continue;
    }
    const Hold& h = holds_[s];
    if (s == Look) {
      if (!f.down) {
        // A free spot of the screen: a drag there turns the view, not a control.
        glm::vec2 size = ui ? ui->layout().screen_size() : glm::vec2(1280.0f, 720.0f);
        for (glm::vec2 share :
             {glm::vec2(0.5f, 0.62f), glm::vec2(0.5f, 0.8f), glm::vec2(0.3f, 0.7f), glm::vec2(0.7f, 0.7f)}) {
          glm::vec2 p = share * size;
          if (!ui || !scene || !ui->top_target(*scene, p)) {
            f.down = true;
            f.start = f.at = p;
            controls.touch_down(f.id, p);
            break;
          }
        }
        continue;
      }
      f.at.x += h.at.x;
      controls.touch_move(f.id, f.at);
      // Far enough: lift, to begin again from the middle.
      if (std::abs(f.at.x - f.start.x) > 0.25f * (ui ? ui->layout().screen_size().x : 1280.0f)) {
        controls.touch_up(f.id, f.at);
        f.down = false;
      }
      continue;
    }
    if (f.down && f.on.get() != h.control) {
      // Another control (the control set changed): lift now, press it next frame.
      controls.touch_up(f.id, f.at);
      f.down = false;
      continue;
    }
    if (!f.down) {
      controls.touch_down(f.id, h.at);
      f.down = true;
      f.on = Ref<SceneObject>(h.control);
    } else if (h.at != f.at) {
      controls.touch_move(f.id, h.at);
    }
    f.at = h.at;
  }
  for (glm::vec2 p : taps_) {
    int id = kFirstTouch + kSlots + next_tap_id_;
    next_tap_id_ = (next_tap_id_ + 1) % 64;
    controls.touch_down(id, p);
    controls.touch_up(id, p);
  }
  taps_.clear();
}

Pilot& attach_pilot(Engine& engine, PilotPlan plan, std::ostream& out) {
  Pilot& pilot = engine.add_system(std::make_unique<Pilot>(engine, plan, out));
  auto* input = engine.system<InputSystem>();
  MM_ASSERT(input, "install the engine's systems before attaching the pilot");
  input->add_source(std::make_unique<PilotFingers>(pilot));
  return pilot;
}

bool parse_pilot_levels(const std::string& text, PilotPlan& plan, std::string& error) {
  int a = 0, b = 0;
  char dash = 0, extra = 0;
  int n = std::sscanf(text.c_str(), "%d%c%d%c", &a, &dash, &b, &extra);
  if (n == 1) b = a;
  if (!(n == 1 || (n == 3 && dash == '-')) || a < 1 || b > 10 || a > b) {
    error = "levels are N or A-B with 1 <= A <= B <= 10, e.g. 3 or 1-10 (got '" + text + "')";
    return false;
  }
  plan.first_level = a;
  plan.last_level = b;
  return true;
}

}  // namespace mm
