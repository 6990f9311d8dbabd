/*
 * Answers tag searches from cached lists: targets() creates a list on a tag's first request,
 * input() refills every known list, and nearest_target() scans them through targets_of(). Entries
 * can go stale between refreshes, so the scan checks each one again before using it.
 */
#include "engine/kits/weapons/target_finder.hpp"

namespace mm {

const TargetList& TargetFinder::targets(std::string_view tag) {
  static const TargetList kNone;
  auto it = lists_.find(tag);
  if (it != lists_.end()) return it->second;
  // Filled now, so a second request in this frame already gets the list.
  auto [added, _] = lists_.emplace(std::string(tag), TargetList{});
  fill(added->first, added->second);
  // This first caller gets the empty list although the new one is filled, so a tag is best
  // requested ahead of need, as WeaponLauncher::start() does.
  return kNone;
}

void TargetFinder::input(Engine&) {
  for (auto& [tag, list] : lists_) fill(tag, list);
}

void TargetFinder::fill(const std::string& tag, TargetList& list) const {
  list.clear();
  if (Scene* scene = engine_->scene()) {
    scene->find_all_with_tag(tag, scratch_);
    for (SceneObject* o : scratch_) list.emplace_back(o);
  }
}

const TargetList& targets_of(Engine& engine, std::string_view tag) {
  if (TargetFinder* finder = engine.system<TargetFinder>()) return finder->targets(tag);
  static const TargetList kNone;
  static bool warned = false;
  if (!warned) {
    warned = true;
    engine.log().warningf("targets_of('{}'): the engine has no TargetFinder; every search finds nothing", tag);
  }
  return kNone;
}

SceneObject* nearest_target(Engine& engine, const std::vector<std::string>& tags, glm::vec3 from, float max_distance) {
  SceneObject* best = nullptr;
  // Starting at the limit lets one comparison do both jobs: with 300, an object at exactly 300 m
  // is refused, and on a tie the earlier one stays.
  float best_distance = max_distance;
  for (const std::string& tag : tags)
    for (const Ref<SceneObject>& ref : targets_of(engine, tag)) {
      SceneObject* o = ref.get();
      if (!o || !o->active_in_hierarchy()) continue;
      float d = glm::distance(o->position(), from);
      if (d < best_distance) {
        best = o;
        best_distance = d;
      }
    }
  return best;
}

}  // namespace mm
