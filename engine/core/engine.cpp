/*
 * Drives the systems and the current scene through each frame and swaps scenes. frame() advances
 * the clocks, then runs the steps in a fixed order, taking a lap time as it goes. load_scene only
 * notes a name; the swap waits until near the end of the frame, when the old scene's steps are
 * done. A new scene is built before the old one is torn down, so a failed build leaves the old one
 * running.
 */
#include "engine/core/engine.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/assert.hpp"
#include "engine/core/types.hpp"

namespace mm {

namespace {

// The source of an engine that was given none: no scenes, no templates.
class NoSceneSource : public SceneSource {
 public:
  const std::vector<std::string>& build_list() override { return none_; }
  std::unique_ptr<Scene> build_scene(Engine&, std::string_view, std::string* error) override {
    *error = kWhy;
    return nullptr;
  }
  Template find_template(std::string_view name, std::string* error) override {
    *error = "no template '" + std::string(name) + "': " + kWhy;
    return {};
  }
  SceneObject* instantiate(Scene&, const Template&, SceneObject*, std::string* error) override {
    *error = kWhy;
    return nullptr;
  }

 private:
  static constexpr const char* kWhy = "the engine has no scene source (no scene files were installed)";
  std::vector<std::string> none_;
};

}  // namespace

// Names must match exactly; a name listed twice gives its first index, an unlisted one -1.
int SceneSource::build_index_of(std::string_view scene) {
  const auto& list = build_list();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == scene) return static_cast<int>(i);
  return -1;
}

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), random_(config_.seed), content_(std::make_unique<NoSceneSource>()) {
  register_base_types();
  log_.set_echo(config_.echo_log);
  set_assert_log(&log_);
  // An empty opener makes this install the logging default, so open_url has something to call.
  set_url_opener({});
}

Engine::~Engine() {
  if (scene_) {
    // Systems hear of the unloading while the scene still exists, and outlive it, so objects being
    // destroyed can still reach them.
    for (auto& s : systems_) s->scene_unloading(*scene_);
    scene_.reset();
  }
  systems_.clear();
  // An engine made later may have put its own log in place; that one is left alone.
  if (assert_log() == &log_) set_assert_log(nullptr);
}

void Engine::set_content(std::unique_ptr<SceneSource> source) {
  content_ = source ? std::move(source) : std::make_unique<NoSceneSource>();
}

Store& Engine::store() {
  if (!store_) throw std::logic_error("the engine has no persistent store");
  return *store_;
}

void Engine::reseed(std::uint64_t seed) {
  // Kept in step with the generator so that seed() reports the seed in use.
  config_.seed = seed;
  random_.reseed(seed);
}

// Negative scales become 0, so game time never runs backwards. So does not-a-number, because
// std::max keeps its first argument unless that is less than the second.
void Engine::set_time_scale(double scale) { time_.time_scale = std::max(0.0, scale); }

void Engine::frame(double frame_time) {
  // A clock that reads backwards, infinite or not a number moves nothing.
  if (!std::isfinite(frame_time) || frame_time < 0.0) frame_time = 0.0;
  time_.unscaled_delta = frame_time;
  time_.unscaled_time += frame_time;
  time_.delta = frame_time * time_.time_scale;
  time_.time += time_.delta;

  using Step = StepTimes::Step;
  StepTimes& times = step_times_;
  auto t = StepTimes::Clock::now();
  for (auto& s : systems_) s->input(*this);
  t = times.lap(Step::Input, t);
  if (scene_) scene_->run_pending_starts();
  t = times.lap(Step::Starts, t);

  // A frame of 0.1 s at scale 0.5 adds 0.05 s: two steps of 0.02 run and 0.01 waits for the next
  // frame.
  time_.fixed_accumulator += time_.delta;
  int steps = 0;
  // The small tolerance lets a step run when rounding leaves the sum a hair under 0.02; without it
  // that step would slip to the next frame.
  while (time_.fixed_accumulator + 1e-9 >= Time::kFixedStep && steps < Time::kMaxStepsPerFrame) {
    if (scene_) scene_->run_fixed_updates();
    t = times.lap(Step::FixedUpdates, t);
    for (auto& s : systems_) s->physics_step(*this, Time::kFixedStep);
    t = times.lap(Step::PhysicsWorld, t);
    for (auto& s : systems_) s->physics_reports(*this);
    t = times.lap(Step::PhysicsReports, t);
    time_.fixed_accumulator -= Time::kFixedStep;
    ++steps;
  }
  // Past the cap the backlog is dropped rather than carried into the next frame.
  if (steps == Time::kMaxStepsPerFrame) time_.fixed_accumulator = std::min(time_.fixed_accumulator, Time::kFixedStep);
  // The tolerance can take the sum slightly below zero.
  if (time_.fixed_accumulator < 0) time_.fixed_accumulator = 0;

  if (scene_) {
    scene_->run_updates();
    t = times.lap(Step::Updates, t);
    scene_->run_due_calls_and_sequences();
    t = times.lap(Step::Timelines, t);
    scene_->run_late_updates();
  }
  for (auto& s : systems_) s->late_update(*this);
  t = times.lap(Step::Late, t);
  if (scene_) scene_->run_destructions();
  t = times.lap(Step::Destroy, t);
  // With a hook, a frame that loads is drawn twice: the outgoing scene here, and whatever scene is
  // current after the load below.
  if (pending_load_ && before_load_) {
    for (auto& sys : systems_) sys->render(*this);
    before_load_();
  }
  apply_pending_load();
  t = times.lap(Step::Load, t);
  for (auto& s : systems_) s->render(*this);
  times.lap(Step::Render, t);
  times.end_frame();
  ++time_.frame;
}

void Engine::load_scene(std::string_view name) { pending_load_ = std::string(name); }

void Engine::load_scene(int build_index) {
  const auto& build = content_->build_list();
  // Checked at the request, so a bad index leaves an earlier request of the same frame standing.
  if (build_index < 0 || static_cast<std::size_t>(build_index) >= build.size()) {
    log_.errorf("load_scene: build index {} is not in the build list ({} scenes)", build_index, build.size());
    return;
  }
  pending_load_ = build[static_cast<std::size_t>(build_index)];
}

void Engine::apply_pending_load() {
  if (!pending_load_) return;
  std::string name = std::move(*pending_load_);
  // Cleared before loading, so a load_scene called while the new scene wakes is kept for the next
  // frame instead of being wiped.
  pending_load_.reset();
  load_scene_now(name);
}

bool Engine::load_scene_now(std::string_view name) {
  std::string error;
  std::unique_ptr<Scene> next = content_->build_scene(*this, name, &error);
  if (!next) {
    log_.errorf("scene '{}' was not loaded: {}", name, error);
    return false;
  }
  start_scene(std::move(next));
  return true;
}

void Engine::start_scene(std::unique_ptr<Scene> next) {
  if (scene_) {
    for (auto& s : systems_) s->scene_unloading(*scene_);
    scene_.reset();
  }
  scene_ = std::move(next);
  for (auto& s : systems_) s->scene_loaded(*scene_);
  scene_->set_live();
  // Waking objects runs game code that may add roots, so the loop walks its own copy of the list.
  std::vector<SceneObject*> roots = scene_->roots();
  for (SceneObject* r : roots) scene_->bring_to_life(*r);
  for (auto& s : systems_) s->scene_live(*scene_);
  log_.infof("scene '{}' loaded ({} objects)", scene_->name(), scene_->object_count());
}

// Each failure is logged and gives an empty reference, so callers must check the result before
// using it.
Ref<SceneObject> Engine::instantiate(const Template& t, glm::vec3 position, glm::quat rotation, SceneObject* parent) {
  if (!scene_) {
    log_.error("instantiate: no scene is loaded");
    return {};
  }
  if (t.empty()) {
    log_.error("instantiate: the template reference is empty");
    return {};
  }
  std::string error;
  SceneObject* o = content_->instantiate(*scene_, t, parent, &error);
  if (!o) {
    log_.errorf("instantiate '{}': {}", t.name(), error);
    return {};
  }
  // Placed before it wakes, so awake() already sees the final position and rotation.
  o->set_pose(position, rotation);
  scene_->bring_to_life(*o);
  return o;
}

bool is_web_address(std::string_view url) {
  auto lower_starts = [&](std::string_view prefix) {
    // A scheme with nothing after it is refused. Only the address is lowered for comparison, so
    // prefixes must be passed in lower case.
    if (url.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  if (!lower_starts("http://") && !lower_starts("https://")) return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up would be negative and count as control characters;
    // the cast keeps them allowed.
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f || c == ' ';
  });
}

void Engine::set_url_opener(UrlOpener opener) {
  if (!opener)
    opener = [this](const std::string& url) {
      log_.warningf("open_url: no URL handler is installed; {} was not opened", url);
      return false;
    };
  url_opener_ = std::move(opener);
}

bool Engine::open_url(std::string_view url) {
  if (!is_web_address(url)) {
    log_.warningf("open_url: refused '{}': only http and https addresses are opened", url);
    return false;
  }
  std::string u(url);
  log_.infof("open_url: {}", u);
  return url_opener_(u);  // an opener that fails says why
}

const char* app_event_name(AppEvent event) {
  switch (event) {
    case AppEvent::Background: return "background";
    case AppEvent::Foreground: return "foreground";
    case AppEvent::LowMemory: return "low memory";
    case AppEvent::Terminating: return "terminating";
  }
  return "?";
}

void Engine::app_event(AppEvent event) {
  // Set before the systems are told, so one that asks in_background() from its hook gets the new
  // state.
  if (event == AppEvent::Background) in_background_ = true;
  if (event == AppEvent::Foreground) in_background_ = false;
  if (event == AppEvent::LowMemory) log_.warningf("app: the system is low on memory");
  else log_.infof("app: {}", app_event_name(event));
  for (auto& s : systems_) s->app_event(*this, event);
}

}  // namespace mm
