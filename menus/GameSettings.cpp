/*
 * Keeps volume, music and graphics quality in the store and applies them to the audio and render
 * systems. start reads the stored values, sets the controls to match and applies them; after that,
 * volume is polled from the slider in update, while music and quality arrive as calls. Each change
 * is stored first and then applied.
 */
#include "menus/GameSettings.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/render/render_system.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/widgets.hpp"
#include "state/keys.hpp"

namespace mm {

namespace {
constexpr float kVolumeStep = 1e-3f;  // slider moves smaller than this are not written
constexpr const char* kQualityNames[] = {"Low", "Medium", "High"};
}  // namespace

float GameSettings::stored_volume(const Store& store) {
  if (!store.has_key(keys::kSettingsVolume)) return 1.0f;
  // A missing key or NaN means full volume; other values are clamped, so 1.7 reads as 1 and -0.2
  // as 0.
  float v = store.get_float(keys::kSettingsVolume);
  return std::isnan(v) ? 1.0f : std::clamp(v, 0.0f, 1.0f);
}

bool GameSettings::stored_music(const Store& store) {
  // Music is on until a 0 has been stored.
  return !store.has_key(keys::kSettingsMusic) || store.get_int(keys::kSettingsMusic) != 0;
}

int GameSettings::stored_quality(const Store& store) {
  if (!store.has_key(keys::kSettingsQuality)) return High;
  // The result indexes three-entry tables, so a stored 7 is brought down to 2.
  return std::clamp(store.get_int(keys::kSettingsQuality), int(Low), int(High));
}

void GameSettings::created() {
  // apply_quality indexes both lists with 0 to 2 and does not check their size, so any other
  // length is refused here.
  if (resolutionScales.size() != 3) throw FieldError("resolutionScales: needs three values, low to high");
  if (particleCounts.size() != 3) throw FieldError("particleCounts: needs three values, low to high");
}

void GameSettings::start() {
  if (panel) panel->set_active(false);
  const Store& store = engine().store();
  volume_ = stored_volume(store);
  // The slider takes the stored value, so update does not mistake its opening position for a move.
  if (volumeSlider) volumeSlider->set_value(volume_);
  bool music = stored_music(store);
  if (musicToggle) {  // set quietly: set_on would run onChanged and write the store back
    musicToggle->is_on = music;
    if (SceneObject* mark = musicToggle->checkmark.get()) mark->set_active(music);
  }
  apply_volume(volume_);
  apply_music(music);
  apply_quality(stored_quality(store));
}

void GameSettings::update() {
  if (!volumeSlider) return;
  float v = volumeSlider->value();
  // The comparison is with the last value written, so slow moves add up: from 0.5, a slider at
  // 0.5006 is ignored, but at 0.5012 it is stored.
  if (std::fabs(v - volume_) < kVolumeStep) return;
  volume_ = v;
  engine().store().set_float(keys::kSettingsVolume, v);
  apply_volume(v);
}

void GameSettings::Show() {
  if (panel) panel->set_active(true);
}

void GameSettings::Close() {
  if (panel) panel->set_active(false);
}

void GameSettings::MusicChanged() {
  // Without a toggle the call flips the stored setting, so the first press with nothing stored
  // turns music off.
  bool on = musicToggle ? musicToggle->is_on : !stored_music(engine().store());
  engine().store().set_int(keys::kSettingsMusic, on ? 1 : 0);
  apply_music(on);
}

void GameSettings::SetQuality(int quality) {
  if (quality < Low || quality > High) {
    log().warningf("GameSettings on '{}': quality {} is not 0 (low), 1 (medium) or 2 (high)", object().path(), quality);
    return;
  }
  engine().store().set_int(keys::kSettingsQuality, quality);
  apply_quality(quality);
}

void GameSettings::apply_volume(float volume) {
  if (auto* audio = engine().system<AudioSystem>()) audio->set_master_volume(volume);
}

void GameSettings::apply_music(bool on) {
  if (auto* audio = engine().system<AudioSystem>()) audio->set_music_enabled(on);
}

// Expects quality 0 to 2, which stored_quality and SetQuality ensure. The label is updated even
// when there is no render system.
void GameSettings::apply_quality(int quality) {
  if (auto* render = engine().system<RenderSystem>())
    render->set_quality(RenderQuality{resolutionScales[quality], particleCounts[quality]});
  if (qualityLabel) qualityLabel->text = std::string("Graphics: ") + kQualityNames[quality];
}

void GameSettings::describe(TypeBuilder<GameSettings>& t) {
  t.field("panel", &GameSettings::panel)
      .field("volumeSlider", &GameSettings::volumeSlider)
      .field("musicToggle", &GameSettings::musicToggle)
      .field("qualityLabel", &GameSettings::qualityLabel)
      .field("resolutionScales", &GameSettings::resolutionScales)
      .field("particleCounts", &GameSettings::particleCounts)
      .op("Show", &GameSettings::Show)
      .op("Close", &GameSettings::Close)
      .op("MusicChanged", &GameSettings::MusicChanged)
      .op("SetQuality", &GameSettings::SetQuality);
}

}  // namespace mm
