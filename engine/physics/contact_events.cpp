// Entries found after a step. Bullet keeps a manifold for every pair whose bounds overlap; a
// pair counts as touching only once a manifold point comes within kTouchDistance, and stays
// touching while the manifold keeps any point, so resting contacts do not flicker.
#include <algorithm>
#include <limits>

#include "engine/physics/world_impl.hpp"

namespace mm {
namespace {

constexpr float kTouchDistance = 0.005f;  // m; a gap smaller than this is touching

std::uint64_t pair_key(BodyId a, BodyId b) {
  std::uint32_t lo = std::min(a.index, b.index), hi = std::max(a.index, b.index);
  return (std::uint64_t(lo) << 32) | hi;
}

float closest_distance(const btPersistentManifold& m) {
  float d = std::numeric_limits<float>::max();
  for (int i = 0; i < m.getNumContacts(); ++i) d = std::min(d, m.getContactPoint(i).getDistance());
  return d;
}

struct Found {
  std::uint64_t key;
  const btPersistentManifold* manifold;
  const BodyRecord* first;   // Bullet's body 0
  const BodyRecord* second;  // Bullet's body 1
};

ContactEvent contact_of(const Found& f) {
  const btPersistentManifold& m = *f.manifold;
  int deepest = 0;
  float impulse = 0;
  for (int i = 0; i < m.getNumContacts(); ++i) {
    impulse += m.getContactPoint(i).getAppliedImpulse();
    if (m.getContactPoint(i).getDistance() < m.getContactPoint(deepest).getDistance()) deepest = i;
  }
  const btManifoldPoint& p = m.getContactPoint(deepest);
  // Bullet's normal lies on body 1 and points toward body 0; a is the lower index.
  bool swap = f.first->id.index > f.second->id.index;
  const BodyRecord& a = swap ? *f.second : *f.first;
  const BodyRecord& b = swap ? *f.first : *f.second;
  glm::vec3 normal = to_glm(p.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
  glm::vec3 point = 0.5f * (to_glm(p.getPositionWorldOnA()) + to_glm(p.getPositionWorldOnB()));
  return ContactEvent{a.id, b.id, a.user, b.user, point, normal, impulse};
}

}  // namespace

void PhysicsWorld::Impl::collect_events() {
  std::vector<Found> found;
  for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const BodyRecord* a = record_of(m->getBody0());
    const BodyRecord* b = record_of(m->getBody1());
    if (!a || !b) continue;
    std::uint64_t key = pair_key(a->id, b->id);
    bool was = std::binary_search(touching.begin(), touching.end(), key);
    if (!was && closest_distance(*m) > kTouchDistance) continue;
    found.push_back({key, m, a, b});
  }
  std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.key < y.key; });
  found.erase(std::unique(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.key == y.key; }),
              found.end());

  trigger_events.clear();
  contact_events.clear();
  std::vector<std::uint64_t> now;
  now.reserve(found.size());
  for (const Found& f : found) {
    now.push_back(f.key);
    if (std::binary_search(touching.begin(), touching.end(), f.key)) continue;
    if (f.first->trigger || f.second->trigger) {
      const BodyRecord& t = f.first->trigger ? *f.first : *f.second;
      const BodyRecord& o = f.first->trigger ? *f.second : *f.first;
      trigger_events.push_back({t.id, o.id, t.user, o.user});
    } else {
      contact_events.push_back(contact_of(f));
    }
  }
  touching = std::move(now);
}

}  // namespace mm
