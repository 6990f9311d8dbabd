/*
 * Shapes a vehicle's seven sounds from its driving state. bind() comes first: it finds the audio
 * sources and stores their volumes, which follow() then scales by speed while it also sets the
 * engine pitch and starts or stops the skid and gear sounds. Crash and horn have their own calls,
 * which do nothing while their source is missing.
 */
#include "engine/kits/vehicles/vehicle_sounds.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"

namespace mm {
namespace {

// Indexed by VehicleSound cast to an integer, and the fallback by child position uses the same
// index, so this order must match the enum.
constexpr std::array<const char*, kVehicleSoundCount> kNames = {"Engine", "Idle", "Skid", "Crash",
                                                                "Wind",   "Horn", "Gear"};

SceneObject* find_below(const SceneObject& o, std::string_view name) {
  if (SceneObject* c = o.find_child(name)) return c;
  for (const SceneObject* child : o.children())
    if (SceneObject* c = find_below(*child, name)) return c;
  return nullptr;
}

bool has_every_name(const SceneObject& container) {
  return std::all_of(kNames.begin(), kNames.end(), [&](const char* n) { return container.find_child(n); });
}

}  // namespace

bool VehicleSounds::bind(SceneObject& root, Log& log) {
  sources_ = {};
  bound_ = false;
  SceneObject* container = find_below(root, kVehicleSoundContainer);
  if (!container) return false;
  // All or nothing: one missing name switches all seven sounds to child order, even those whose
  // names match.
  const bool by_name = has_every_name(*container);
  int found = 0;
  for (std::size_t i = 0; i < kVehicleSoundCount; ++i) {
    SceneObject* holder = by_name ? container->find_child(kNames[i]) : container->child(i);
    AudioSource* s = holder ? holder->get_component<AudioSource>() : nullptr;
    sources_[i] = s;
    // The base that set_volume() scales. Binding again takes whatever volume the source has by
    // then as the new base.
    base_volume_[i] = s ? s->volume() : 0.0f;
    found += s != nullptr;
  }
  if (found < static_cast<int>(kVehicleSoundCount))
    log.warningf(
        "{}: '{}' holds {} of the 7 sound sources (engine, idle, skid, crash, wind, horn, gear "
        "by name or in that order); the missing ones stay silent",
        root.path(), kVehicleSoundContainer, found);
  bound_ = true;
  return true;
}

// The share is clamped and applied to the stored base, not to the current volume, so repeated
// calls do not compound: base 0.8 with share 0.5 gives 0.4 each time.
void VehicleSounds::set_volume(VehicleSound which, float share) {
  auto i = static_cast<std::size_t>(which);
  if (AudioSource* s = sources_[i].get()) s->set_volume(base_volume_[i] * std::clamp(share, 0.0f, 1.0f));
}

void VehicleSounds::follow(const VehicleSoundState& state) {
  if (!bound_) return;
  const float r = std::clamp(state.speed_ratio, 0.0f, 1.0f);
  // Pitch is 0.8 at rest, 1.4 at half of top speed and 2.0 from top speed up.
  if (AudioSource* engine = source(VehicleSound::Engine)) engine->set_pitch(engine_pitch(r));
  set_volume(VehicleSound::Idle, 1.0f - r * 4.0f);  // silent from a quarter of top speed up
  set_volume(VehicleSound::Wind, r);
  if (AudioSource* skid = source(VehicleSound::Skid)) {
    // The is_playing() check keeps a long slide from restarting the sound on every call.
    if (state.sliding && !skid->is_playing() && can_play(skid)) skid->Play();
    if (!state.sliding && skid->is_playing()) skid->Stop();
  }
  if (AudioSource* gear = source(VehicleSound::Gear); state.gear_changed && can_play(gear)) gear->Play();
}

void VehicleSounds::crash() {
  AudioSource* s = source(VehicleSound::Crash);
  // Further impacts while the sound plays do not restart it.
  if (can_play(s) && !s->is_playing()) s->Play();
}

void VehicleSounds::horn(bool down) {
  AudioSource* s = source(VehicleSound::Horn);
  if (!can_play(s)) return;
  if (down) s->Play();
  else if (s->loop) s->Stop();  // a looping horn sounds while held; a one-shot plays out
}

}  // namespace mm
