#pragma once
// The target finder: lists of the active objects carrying a tag, refreshed once a frame for
// every tag that was ever asked for, so many enemies can search every frame without walking
// the scene. The first request for a tag answers empty and starts collecting that tag; later
// requests get the list as of the start of the frame (or of that first request). One set of
// lists per scene: they are forgotten, tags included, when the scene unloads.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.hpp"

namespace mm {

using TargetList = std::vector<Ref<SceneObject>>;

class TargetFinder : public EngineSystem {
 public:
  explicit TargetFinder(Engine& engine) : engine_(&engine) {}

  // Scene order. The list stays where it is (its contents change at each refresh); entries of
  // objects destroyed since the refresh read as none.
  const TargetList& targets(std::string_view tag);
  bool collecting(std::string_view tag) const { return lists_.find(tag) != lists_.end(); }

  void input(Engine& engine) override;  // the once-a-frame refresh, before any behaviour runs
  void scene_unloading(Scene&) override { lists_.clear(); }

 private:
  void fill(const std::string& tag, TargetList& list) const;

  Engine* engine_;
  StringMap<TargetList> lists_;
  mutable std::vector<SceneObject*> scratch_;  // reused by fill(): no allocation per frame
};

// The engine's finder's list for `tag`; an empty list (and one warning) when it has none.
const TargetList& targets_of(Engine& engine, std::string_view tag);

// The nearest active object carrying one of `tags`, strictly nearer than `max_distance`
// (metres) to `from`, through the target finder; null when there is none.
SceneObject* nearest_target(Engine& engine, const std::vector<std::string>& tags, glm::vec3 from, float max_distance);

}  // namespace mm
