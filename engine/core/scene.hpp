#pragma once
// A scene: its objects in scene order, the indexes that find them, and the timelines that
// belong to it (delayed calls, sequences, pending destructions). Everything here goes away
// with the scene.
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/strings.hpp"

namespace mm {

struct OpInfo;

class Scene {
 public:
  Scene(Engine& engine, std::string name, int build_index = -1);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  int build_index() const { return build_index_; }
  // Free-form "settings" of the scene file (navigation, physics, ...), read by engine systems.
  const nlohmann::json& settings() const { return settings_; }
  void set_settings(nlohmann::json s) { settings_ = std::move(s); }

  // New objects are inert (not active, no hooks) until brought to life; loaders fill fields
  // in between. create_object() on a live scene brings the object to life at once.
  SceneObject& create_object(std::string name, SceneObject* parent = nullptr);
  SceneObject& create_inert(std::string name, SceneObject* parent = nullptr);
  // Removes an inert subtree that never came to life (a failed template copy), silently.
  void discard_inert(SceneObject& root) { destroy_now(root); }
  // Wakes and enables a subtree made inert (after its fields are filled).
  void bring_to_life(SceneObject& root);
  bool live() const { return live_; }
  void set_live() { live_ = true; }

  // Destruction is deferred to the end of the frame, or until `delay` seconds of game time.
  void destroy(SceneObject& object, double delay = 0.0);

  // Active objects only; the first in scene order when several match. O(1) through indexes.
  SceneObject* find(std::string_view name) const;
  SceneObject* find_with_tag(std::string_view tag) const;
  std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;
  // The same into the caller's vector (cleared first), so a per-frame query reuses its storage.
  void find_all_with_tag(std::string_view tag, std::vector<SceneObject*>& out) const;
  // Any object (active or not) by path from the scene root.
  SceneObject* find_path(std::string_view path) const;

  const std::vector<SceneObject*>& roots() const { return roots_.items(); }
  std::size_t object_count() const { return objects_.size(); }
  // Depth-first walk in scene order; the callback returns false to stop. Objects added
  // during the walk to a list already being walked are not visited. Allocates nothing.
  template <class Fn>
  void walk(Fn&& fn) const {
    const std::size_t n = roots_.items().size();
    for (std::size_t i = 0; i < n && i < roots_.items().size(); ++i)
      if (!walk_from(*roots_.items()[i], fn)) return;
  }

  // --- timelines (used through Behaviour) ---
  void call_later(Behaviour& target, const OpInfo& op, double seconds);
  void start_sequence(Behaviour& owner, Sequence sequence);
  std::size_t pending_calls() const { return calls_.size(); }
  std::size_t running_sequences() const;
  // Read-only views of the timelines for debug tools: the pending delayed calls in due
  // order, and the running sequences (`wake_frame` 0: waiting until `wake_time`, game time).
  struct PendingCallInfo {
    double due;
    Ref<Behaviour> target;
    const OpInfo* op;
  };
  struct SequenceInfo {
    Ref<Behaviour> owner;
    double wake_time;
    std::uint64_t wake_frame;
  };
  std::vector<PendingCallInfo> pending_call_list() const;
  std::vector<SequenceInfo> running_sequence_list() const;

  // --- the engine's frame steps (see engine.hpp for the order) ---
  void run_pending_starts();
  void run_fixed_updates();
  void run_updates();
  void run_due_calls_and_sequences();
  void run_late_updates();
  void run_destructions();

 private:
  friend class SceneObject;
  friend class Component;

  struct DelayedCall {
    double due;
    std::uint64_t serial;
    Ref<Behaviour> target;
    const OpInfo* op;
    bool operator>(const DelayedCall& o) const { return due != o.due ? due > o.due : serial > o.serial; }
  };
  struct RunningSequence {
    Sequence::Handle handle;
    Ref<Behaviour> owner;
    SceneObject* object;  // valid while the entry exists: sequences die before their object
    bool cancelled = false;
    bool running = false;
  };
  struct PendingDestroy {
    double due;
    Ref<SceneObject> object;
  };

  // One name's or tag's objects in creation order. A removed entry is left empty and the
  // list compacted once half of it is empty, so removal is O(log n) amortised.
  struct IndexList {
    std::vector<std::pair<std::uint64_t, SceneObject*>> entries;  // creation order, object
    std::size_t empty = 0;
  };
  using Index = StringMap<IndexList>;

  template <class Fn>
  static bool walk_from(SceneObject& o, Fn& fn) {
    if (!fn(o)) return false;
    const std::size_t n = o.children_.items().size();
    for (std::size_t i = 0; i < n && i < o.children_.items().size(); ++i)
      if (!walk_from(*o.children_.items()[i], fn)) return false;
    return true;
  }
  SceneObject& make_object(std::string name, SceneObject* parent);
  void index_add(Index& index, const std::string& key, SceneObject* o);
  void index_remove(Index& index, const std::string& key, SceneObject* o);
  void hierarchy_changed(SceneObject& root);
  void component_live_changed(Component& c, bool live);
  void end_sequences_of(SceneObject& object);
  void resume(RunningSequence& s);
  void finish(RunningSequence& s);
  void component_attached(Component& c);
  void wake_and_refresh(const std::vector<SceneObject*>& changed);
  void destroy_now(SceneObject& object);
  void say_goodbye(SceneObject& object);  // on_disable and on_destroy of its components
  // The per-frame steps' lists, in creation order; a behaviour whose class does not override
  // a step leaves that list the first time it is seen there.
  static constexpr std::size_t kUpdateStepList = 0, kFixedStepList = 1, kLateStepList = 2, kSteps = 3;
  template <class Step>
  void for_each_runnable(Step step, std::size_t k, const char* step_name);
  void leave_step(Behaviour& b, std::size_t k);
  void report(const std::exception& e, Component& where, const char* step);

  Engine* engine_;
  std::string name_;
  int build_index_;
  nlohmann::json settings_ = nlohmann::json::object();
  bool live_ = false;
  std::uint64_t next_order_ = 0;

  std::vector<std::unique_ptr<SceneObject>> objects_;  // owning, unordered
  ChildList roots_;                                    // scene order
  Index by_name_;
  Index by_tag_;
  std::vector<Behaviour*> steps_[kSteps];  // nullptr once gone, closed at the end of the frame
  std::vector<Ref<Behaviour>> to_start_;
  std::priority_queue<DelayedCall, std::vector<DelayedCall>, std::greater<>> calls_;
  std::vector<std::unique_ptr<RunningSequence>> sequences_;
  std::vector<PendingDestroy> destroys_;
  bool steps_dirty_[kSteps] = {};
};

}  // namespace mm
