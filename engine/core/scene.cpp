/*
 * Owns the objects of one scene and takes them from creation through waking, starting and updating
 * to destruction. Components hear awake and on_enable once their object is alive and active; start
 * waits for run_pending_starts, and the update walks pass over behaviours that have not started.
 * Destruction is queued and carried out in run_destructions, so an object outlives the hook that
 * asked for its end. Delayed calls and coroutine sequences are merged and run in order of due
 * time. A standard exception from a component hook is logged, and the walk goes on.
 */
#include "engine/core/scene.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/object_path.hpp"
#include "engine/core/types.hpp"

namespace mm {

namespace {
// Ten frames of 0.1 add up to 0.9999999999999999, so without the slack a wait due at 1.0 would run
// a frame late.
constexpr double kTimeEpsilon = 1e-6;  // game time is a sum of frame times: absorb rounding

// The game time against which waits fall due. The slack for rounding only applies while time
// moves: in a frozen frame (time scale 0) a wait of any length above 0 stays a wait.
double due_time(const Time& t) { return t.time + (t.delta > 0.0 ? kTimeEpsilon : 0.0); }
}  // namespace

Scene::Scene(Engine& engine, std::string name, int build_index)
    : engine_(&engine), name_(std::move(name)), build_index_(build_index) {}

Scene::~Scene() {
  // Timelines first: a sequence's frame may hold references into the objects.
  for (auto& s : sequences_)
    if (s->handle) s->handle.destroy();
  sequences_.clear();
  calls_ = {};
  // Every component hears it is going while all the others still exist.
  walk([this](SceneObject& o) {
    say_goodbye(o);
    return true;
  });
  roots_.clear();
  behaviours_.clear();
  // Children before parents, so no destructor ever sees a freed parent.
  std::sort(objects_.begin(), objects_.end(),
            [](const auto& a, const auto& b) { return a->creation_order() > b->creation_order(); });
  objects_.clear();
}

// --- objects ---

SceneObject& Scene::make_object(std::string name, SceneObject* parent) {
  auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name), next_order_++));
  SceneObject& o = *obj;
  // The object's place in objects_, kept up to date so that destroy_now can take it out without a
  // search.
  o.slot_ = objects_.size();
  objects_.push_back(std::move(obj));
  o.parent_ = parent;
  (parent ? parent->children_ : roots_).add(o);
  index_add(by_name_, o.name_, &o);
  index_add(by_tag_, o.tag_, &o);
  return o;
}

SceneObject& Scene::create_inert(std::string name, SceneObject* parent) { return make_object(std::move(name), parent); }

SceneObject& Scene::create_object(std::string name, SceneObject* parent) {
  SceneObject& o = make_object(std::move(name), parent);
  if (live_) bring_to_life(o);
  return o;
}

// Marks the whole subtree alive before the first hook runs, because wake_and_refresh passes over
// components of objects that are not alive. The list grows while it is walked, hence the loop by
// index.
void Scene::bring_to_life(SceneObject& root) {
  std::vector<SceneObject*> subtree{&root};
  for (std::size_t i = 0; i < subtree.size(); ++i) {
    subtree[i]->alive_ = true;
    for (auto* c : subtree[i]->children_.items()) subtree.push_back(c);
  }
  std::vector<SceneObject*> changed;
  // A root has no parent to switch it off, so it counts as having an active one.
  bool parent_active = root.parent_ ? root.parent_->active_in_hierarchy_ : true;
  root.collect_hierarchy_changes(changed, parent_active);
  wake_and_refresh(changed);
}

void Scene::hierarchy_changed(SceneObject& root) {
  std::vector<SceneObject*> changed;
  bool parent_active = root.parent_ ? root.parent_->active_in_hierarchy_ : true;
  root.collect_hierarchy_changes(changed, parent_active);
  wake_and_refresh(changed);
}

void Scene::wake_and_refresh(const std::vector<SceneObject*>& changed) {
  // Hooks may change the hierarchy again; each component compares its own state, so a
  // nested change is told once and in order.
  std::vector<Ref<Component>> comps;
  // The components are gathered as Refs before any hook runs: a hook may add or remove components,
  // which would upset a direct walk over components_, and a Ref to one that has gone reads as
  // none.
  for (SceneObject* o : changed) {
    if (!o->active_in_hierarchy_) end_sequences_of(*o);
    for (auto& c : o->components_) comps.emplace_back(c.get());
  }
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c || !c->object_->alive_) continue;
    if (c->object_->active_in_hierarchy_ && !c->awake_) {
      // Set before the call, so a hierarchy change made inside awake() does not wake the component
      // a second time, and neither does a later one if awake() throws.
      c->awake_ = true;
      try {
        c->awake();
      } catch (const std::exception& e) {
        report(e, *c, "awake");
      }
    }
    // Resolved again because awake() may have removed the component.
    if (Component* again = ref.get()) again->refresh_live();
  }
}

// Registers a component and, on a living object, wakes it and refreshes its live state at once. On
// an object not yet alive it stops after registering; bring_to_life does the rest later, when the
// whole subtree is in place.
void Scene::component_attached(Component& c) {
  if (!c.type_) c.type_ = TypeTable::get().find(std::type_index(typeid(c)));
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    // Lets destroy_now null this entry directly, without searching behaviours_.
    b->slot_ = behaviours_.size();
    behaviours_.push_back(b);
  }
  SceneObject& o = *c.object_;
  if (!o.alive_) return;
  if (o.active_in_hierarchy_) {
    c.awake_ = true;
    try {
      c.awake();
    } catch (const std::exception& e) {
      report(e, c, "awake");
    }
  }
  c.refresh_live();
}

// Tells a component that its live state changed, and queues a behaviour for start() the first time
// it goes live. The two flags keep it from being queued twice or started again after a disable and
// enable. An on_enable that throws does not stop the queuing.
void Scene::component_live_changed(Component& c, bool live) {
  try {
    if (live) c.on_enable();
    else c.on_disable();
  } catch (const std::exception& e) {
    report(e, c, live ? "on_enable" : "on_disable");
  }
  if (live) {
    if (auto* b = dynamic_cast<Behaviour*>(&c); b && !b->started_ && !b->start_queued_) {
      b->start_queued_ = true;
      to_start_.emplace_back(b);
    }
  }
}

void Scene::index_add(Index& index, const std::string& key, SceneObject* o) {
  auto& list = index[key].entries;
  // Keep creation order so "first in scene order" is the front-most active entry; new objects
  // are the newest, so this is an append except when a name or tag changes.
  const std::uint64_t order = o->creation_order();
  auto pos = std::upper_bound(list.begin(), list.end(), order,
                              [](std::uint64_t a, const auto& entry) { return a < entry.first; });
  list.insert(pos, {order, o});
}

// Blanks the entry instead of erasing it, which spares shifting the rest on each removal, and
// squeezes the blanks out once they pass half. With 4 entries the first two removals leave blanks,
// and the third (3 * 2 > 4) compacts the list to 1. The blanks keep their order number, so the
// list stays sorted for the binary searches.
void Scene::index_remove(Index& index, const std::string& key, SceneObject* o) {
  auto it = index.find(key);
  if (it == index.end()) return;
  IndexList& list = it->second;
  const std::uint64_t order = o->creation_order();
  auto pos = std::lower_bound(list.entries.begin(), list.entries.end(), order,
                              [](const auto& entry, std::uint64_t a) { return entry.first < a; });
  if (pos == list.entries.end() || pos->second != o) return;
  pos->second = nullptr;
  ++list.empty;
  if (list.empty == list.entries.size()) {
    index.erase(it);
  } else if (list.empty * 2 > list.entries.size()) {
    std::erase_if(list.entries, [](const auto& entry) { return entry.second == nullptr; });
    list.empty = 0;
  }
}

SceneObject* Scene::find(std::string_view name) const {
  auto it = by_name_.find(name);
  if (it == by_name_.end()) return nullptr;
  // Entries are in creation order, so the oldest active object wins; blanks left by index_remove
  // are passed over.
  for (const auto& [order, o] : it->second.entries)
    if (o && o->active_in_hierarchy_) return o;
  return nullptr;
}

SceneObject* Scene::find_with_tag(std::string_view tag) const {
  auto it = by_tag_.find(tag);
  if (it == by_tag_.end()) return nullptr;
  for (const auto& [order, o] : it->second.entries)
    if (o && o->active_in_hierarchy_) return o;
  return nullptr;
}

std::vector<SceneObject*> Scene::find_all_with_tag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  find_all_with_tag(tag, out);
  return out;
}

void Scene::find_all_with_tag(std::string_view tag, std::vector<SceneObject*>& out) const {
  // Replaces what the caller's vector held, so one vector can be reused from call to call and keep
  // its storage.
  out.clear();
  auto it = by_tag_.find(tag);
  if (it == by_tag_.end()) return;
  for (const auto& [order, o] : it->second.entries)
    if (o && o->active_in_hierarchy_) out.push_back(o);
}

SceneObject* Scene::find_path(std::string_view path) const { return find_by_path(roots_.items(), path); }

// --- destruction ---

void Scene::say_goodbye(SceneObject& o) {
  for (auto& c : o.components_) {
    try {
      if (c->notified_live_) {
        // Cleared before the hook, so that on_disable is not told again if it throws or changes
        // the live state itself.
        c->notified_live_ = false;
        c->on_disable();
      }
      if (c->awake_) c->on_destroy();  // never woken: never told it existed
    } catch (const std::exception& e) {
      report(e, *c, "on_destroy");
    }
  }
}

// Queues the object; nothing is freed here. A delay of zero or less also sets the pending mark at
// once, though the object stays until run_destructions. Asking twice does no harm, since the
// second Ref reads as none after the first is carried out.
void Scene::destroy(SceneObject& object, double delay) {
  if (delay <= 0.0) object.destroy_pending_ = true;
  destroys_.push_back({engine_->time().time + std::max(0.0, delay), Ref<SceneObject>(object)});
}

void Scene::run_destructions() {
  double now = due_time(engine_->time());
  // on_destroy hooks may ask for more destructions; those due now go in this pass too.
  for (std::size_t i = 0; i < destroys_.size(); ++i) {
    if (destroys_[i].due > now) continue;
    // Copied out and reset before the call, because a hook may add to destroys_ and move its
    // storage. The reset also marks the entry as done for the erase below, which drops entries
    // whose object is already gone as well.
    Ref<SceneObject> ref = destroys_[i].object;
    destroys_[i].object.reset();
    if (SceneObject* o = ref.get()) destroy_now(*o);
  }
  std::erase_if(destroys_, [](const PendingDestroy& d) { return !d.object; });
  if (behaviours_dirty_) {
    // destroy_now leaves nulls so that the other slots stay right during the pass; once they are
    // squeezed out, each remaining behaviour needs its new index.
    std::erase(behaviours_, nullptr);
    for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->slot_ = i;
    behaviours_dirty_ = false;
  }
}

// Works in three stages: the whole subtree hears it is going while all of it still exists, the
// root is unlinked from its parent, and then the objects are freed. The list holds parents before
// children, so the reverse walk frees children first.
void Scene::destroy_now(SceneObject& root) {
  std::vector<SceneObject*> subtree{&root};
  for (std::size_t i = 0; i < subtree.size(); ++i)
    for (auto* c : subtree[i]->children_.items()) subtree.push_back(c);
  for (SceneObject* o : subtree) {
    end_sequences_of(*o);
    say_goodbye(*o);
  }
  (root.parent_ ? root.parent_->children_ : roots_).remove(root);
  root.parent_ = nullptr;
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    SceneObject* o = *it;
    // Both indexes hold raw pointers and are keyed by the object's own strings, so this must come
    // before the object is freed.
    index_remove(by_name_, o->name_, o);
    index_remove(by_tag_, o->tag_, o);
    for (auto& c : o->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        behaviours_[b->slot_] = nullptr;
        behaviours_dirty_ = true;
      }
    std::size_t slot = o->slot_;
    // Moving the last object into the gap avoids shifting the rest, but objects_ is then no longer
    // in creation order, which is why the destructor sorts it.
    std::swap(objects_[slot], objects_.back());
    objects_[slot]->slot_ = slot;
    objects_.pop_back();  // frees the object and its components
  }
}

// --- steps ---

void Scene::report(const std::exception& e, Component& where, const char* step) {
  engine_->log().errorf("{}: {}.{}: {}", where.object().path(), where.type_name(), step, e.what());
}

template <class Step>
void Scene::for_each_runnable(Step step, const char* step_name) {
  const std::size_t n = behaviours_.size();  // behaviours added during the walk wait a frame
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    // Checked at each behaviour's turn, so one disabled by an earlier behaviour in this walk is
    // already passed over. The entry is read by index because a step may attach behaviours and
    // move the vector's storage.
    if (!b || !b->started_ || !b->notified_live_) continue;
    try {
      step(*b);
    } catch (const std::exception& e) {
      report(e, *b, step_name);
    }
  }
}

void Scene::run_pending_starts() {
  std::vector<Ref<Behaviour>> queue;
  // Behaviours that go live inside a start() land in the emptied to_start_ and wait for the next
  // call.
  queue.swap(to_start_);
  for (auto& ref : queue) {
    Behaviour* b = ref.get();
    if (!b) continue;
    // Cleared before the check below, or a behaviour disabled while queued could not be queued
    // again.
    b->start_queued_ = false;
    if (b->started_ || !b->notified_live_) continue;  // queued again when it becomes live
    // Set before the call, so a start() that throws is not repeated and the behaviour still gets
    // its updates.
    b->started_ = true;
    try {
      b->start();
    } catch (const std::exception& e) {
      report(e, *b, "start");
    }
  }
}

void Scene::run_fixed_updates() {
  for_each_runnable([](Behaviour& b) { b.fixed_update(); }, "fixed_update");
}
void Scene::run_updates() {
  for_each_runnable([](Behaviour& b) { b.update(); }, "update");
}
void Scene::run_late_updates() {
  for_each_runnable([](Behaviour& b) { b.late_update(); }, "late_update");
}

// --- timelines ---

void Scene::call_later(Behaviour& target, const OpInfo& op, double seconds) {
  // A negative delay counts as 0. The serial settles the order of calls due at the same time, and
  // the operation is kept by address, so op must outlive the wait.
  calls_.push({engine_->time().time + std::max(0.0, seconds), engine_->next_serial(), Ref<Behaviour>(target), &op});
}

void Scene::start_sequence(Behaviour& owner, Sequence sequence) {
  // The scene takes over the coroutine handle here and destroys the frame itself, in finish() or
  // in the destructor.
  Sequence::Handle h = sequence.release();
  if (!h) return;
  h.promise().engine = engine_;
  auto s = std::make_unique<RunningSequence>(RunningSequence{h, Ref<Behaviour>(owner), &owner.object()});
  // Refers to the heap object, not the vector entry, so it stays valid if resume() starts further
  // sequences and sequences_ grows.
  RunningSequence& ref = *s;
  sequences_.push_back(std::move(s));
  if (!owner.object().active_in_hierarchy()) {
    finish(ref);  // a sequence cannot run on an inactive object
    return;
  }
  resume(ref);  // runs at once up to its first wait
}

std::size_t Scene::running_sequences() const {
  return static_cast<std::size_t>(
      std::count_if(sequences_.begin(), sequences_.end(), [](const auto& s) { return s->handle && !s->cancelled; }));
}

std::vector<Scene::PendingCallInfo> Scene::pending_call_list() const {
  auto queue = calls_;  // the queue shows only its top: a copy is drained in due order
  std::vector<PendingCallInfo> out;
  out.reserve(queue.size());
  for (; !queue.empty(); queue.pop()) out.push_back({queue.top().due, queue.top().target, queue.top().op});
  return out;
}

std::vector<Scene::SequenceInfo> Scene::running_sequence_list() const {
  std::vector<SequenceInfo> out;
  for (const auto& s : sequences_)
    if (s->handle && !s->cancelled)
      out.push_back({s->owner, s->handle.promise().wake_time, s->handle.promise().wake_frame});
  return out;
}

void Scene::end_sequences_of(SceneObject& object) {
  for (auto& s : sequences_)
    if (s->object == &object && !s->cancelled) {
      s->cancelled = true;
      if (!s->running) finish(*s);  // a running one is finished when it suspends
    }
}

// Destroys the coroutine frame but leaves the entry in the list with an empty handle;
// run_due_calls_and_sequences erases it later. Calling it again on the same entry has no effect.
void Scene::finish(RunningSequence& s) {
  s.cancelled = true;
  if (s.handle) {
    s.handle.destroy();
    s.handle = {};
  }
}

void Scene::resume(RunningSequence& s) {
  // While this is set, end_sequences_of marks the sequence cancelled without destroying the frame
  // being executed; the check after the resume then finishes it.
  s.running = true;
  s.handle.resume();
  s.running = false;
  if (s.handle.done() || s.cancelled) {
    // An error from a cancelled sequence is dropped, and so is one whose owner is gone, as there
    // is no component left to name in the log.
    if (auto err = s.handle.promise().error; err && !s.cancelled) {
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& e) {
        if (Behaviour* b = s.owner.get()) report(e, *b, "sequence");
      }
    }
    finish(s);
  }
}

// Picks out what is due before running any of it, so a call queued by one of these runs waits for
// the next pass, even with a delay of 0.
void Scene::run_due_calls_and_sequences() {
  const double now = due_time(engine_->time());
  const std::uint64_t frame = engine_->time().frame;
  struct Due {
    double due;
    std::uint64_t serial;
    DelayedCall call;      // when seq is null
    RunningSequence* seq;  // stable: entries are only erased below, after the walk
  };
  std::vector<Due> due;
  while (!calls_.empty() && calls_.top().due <= now) {
    due.push_back({calls_.top().due, calls_.top().serial, calls_.top(), nullptr});
    calls_.pop();
  }
  for (auto& s : sequences_) {
    if (!s->handle || s->cancelled) continue;
    auto& p = s->handle.promise();
    // A wake_frame other than 0 means a wait by frame count; 0 means a wait by game time.
    bool ready = p.wake_frame ? frame >= p.wake_frame : p.wake_time <= now;
    // A frame wait has no due time, so it takes the current one: at time 2.0 it runs after a call
    // due at 1.98.
    if (ready) due.push_back({p.wake_frame ? engine_->time().time : p.wake_time, p.serial, {}, s.get()});
  }
  std::sort(due.begin(), due.end(),
            [](const Due& a, const Due& b) { return a.due != b.due ? a.due < b.due : a.serial < b.serial; });
  for (auto& d : due) {
    if (d.seq) {
      // Looked at again because an earlier entry in this walk may have cancelled the sequence.
      if (d.seq->handle && !d.seq->cancelled) resume(*d.seq);
    } else if (Behaviour* b = d.call.target.get()) {
      run_operation(*b, *d.call.op, {});
    }
  }
  std::erase_if(sequences_, [](const auto& s) { return !s->handle; });
}

}  // namespace mm
