#pragma once
// The engine: the frame loop, the current scene, the services behaviours use, and the
// systems (physics, audio, rendering, ...) that plug into the frame.
//
// The frame order, enforced by Engine::frame():
//   1. time      game time += frame time x time scale
//   2. input     systems read their devices into the touch-control state
//   3. starts    start() of every behaviour that became live since the last frame
//   4. physics   0..8 fixed steps of 0.02 s of game time; each: behaviours' fixed_update(),
//                then the physics world, then trigger and collision reports
//   5. update    update() of every live behaviour (also at time scale 0, with delta 0)
//   6. timelines delayed calls and sequences that are due, in due order
//   7. late      late_update() of behaviours, then systems' late step (cameras)
//   8. destroy   deferred destructions that are due
//   9. load      a requested scene load takes effect (the old scene is gone after this);
//                with a before-load hook (a window), the systems first draw the frame as it
//                stands and the hook shows it: the panel that announced the load stays on
//                screen while the next scene is built
//  10. render    systems draw the frame
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_source.hpp"
#include "engine/core/step_times.hpp"
#include "engine/core/time.hpp"

namespace mm {

class Store;

// What the operating system says about the app's life (a phone's application events; a
// desktop window sends none of them).
enum class AppEvent {
  Background,   // about to go out of sight: the game pauses and goes quiet
  Foreground,   // back in sight
  LowMemory,    // the system is short of memory: drop what can be rebuilt
  Terminating,  // about to be ended by the system
};
const char* app_event_name(AppEvent event);

// A piece of the engine that takes part in the frame. Every hook is optional.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void input(Engine&) {}
  virtual void physics_step(Engine&, double step) {}
  virtual void physics_reports(Engine&) {}
  virtual void late_update(Engine&) {}
  virtual void render(Engine&) {}
  virtual void scene_unloading(Scene&) {}
  // The new scene exists with its fields filled, before any object wakes.
  virtual void scene_loaded(Scene&) {}
  // Every object of the new scene has woken.
  virtual void scene_live(Scene&) {}
  // An application event, between frames.
  virtual void app_event(Engine&, AppEvent) {}
};

struct EngineConfig {
  std::uint64_t seed = 0;
  bool echo_log = true;
};

// Hands a web address to something outside the game; true when it was handed over. One that
// fails logs why.
using UrlOpener = std::function<bool(const std::string& url)>;

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- frame ---
  void frame(double frame_time);
  const Time& time() const { return time_; }
  void set_time_scale(double scale);
  // One counter orders delayed calls and sequence waits that fall due at the same moment.
  std::uint64_t next_serial() { return next_serial_++; }
  // Wall time of each frame step, a rolling average (debug views).
  const StepTimes& step_times() const { return step_times_; }
  StepTimes& step_times() { return step_times_; }

  // --- services ---
  Log& log() { return log_; }
  Random& random() { return random_; }
  // The run's seed: the one generator starts from it, and so do the generators of effects
  // that keep their own (mixed with their own seed). reseed() restarts the generator too.
  std::uint64_t seed() const { return config_.seed; }
  void reseed(std::uint64_t seed);
  // Where scenes and templates come from. Until one is installed (scene files:
  // engine/data/content.hpp, install_content) there are none, and loads fail with a reason.
  SceneSource& content() { return *content_; }
  void set_content(std::unique_ptr<SceneSource> source);
  Store& store();
  void set_store(Store* store) { store_ = store; }
  bool has_store() const { return store_ != nullptr; }

  // --- scenes ---
  Scene* scene() const { return scene_.get(); }
  // Requests take effect after the current frame; the last request of a frame wins.
  void load_scene(std::string_view name);
  void load_scene(int build_index);
  // Loads at once (tools, tests, the first scene). False with the reason in the log.
  bool load_scene_now(std::string_view name);
  // Replaces the running scene at once with one built elsewhere (tests, tools).
  void start_scene(std::unique_ptr<Scene> next);
  const std::optional<std::string>& pending_load() const { return pending_load_; }
  // Runs in the load step, after the systems drew the outgoing scene's last frame and before
  // a requested load takes effect (a window presents that frame). Empty: nothing is drawn.
  void set_before_load(std::function<void()> hook) { before_load_ = std::move(hook); }

  // A copy of a template at a position and rotation, woken at once when active.
  Ref<SceneObject> instantiate(const Template& t, glm::vec3 position, glm::quat rotation,
                               SceneObject* parent = nullptr);

  // --- systems ---
  template <class T>
  T& add_system(std::unique_ptr<T> system) {
    T& ref = *system;
    systems_.push_back(std::move(system));
    return ref;
  }
  template <class T>
  T* system() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<EngineSystem>>& systems() const { return systems_; }

  // --- platform ---
  // http and https only, handed to the URL opener. False when refused or not handed over.
  // The default opener logs the address and refuses: the program installs the platform's
  // (engine/platform/url_handler.hpp), or one that only logs for headless runs.
  bool open_url(std::string_view url);
  void set_url_opener(UrlOpener opener);
  // Logs the event and hands it to every system in order. While in the background the program
  // runs no frames after the one that pauses the game (see in_background()).
  void app_event(AppEvent event);
  bool in_background() const { return in_background_; }
  void quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

 private:
  void apply_pending_load();

  EngineConfig config_;
  Time time_;
  Log log_;
  Random random_;
  std::unique_ptr<SceneSource> content_;
  Store* store_ = nullptr;
  std::unique_ptr<Scene> scene_;
  std::optional<std::string> pending_load_;
  std::function<void()> before_load_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  UrlOpener url_opener_;
  bool quit_requested_ = false;
  bool in_background_ = false;
  std::uint64_t next_serial_ = 0;
  StepTimes step_times_;
};

// An http or https address without spaces or control characters.
bool is_web_address(std::string_view url);

}  // namespace mm
