#pragma once
// The settings panel: sound volume, music on or off and graphics quality. Each is kept in the
// store under its own key ("SettingsVolume", "SettingsMusic", "SettingsQuality") and applied
// to the engine's audio and render systems at start and whenever the player changes it.
// The behaviour sits on the panel's root, which stays active so the stored settings apply as
// the scene starts; `panel` is the part that Show and Close switch on and off.
#include <vector>

#include "engine/core/behaviour.hpp"

namespace mm {

class Slider;
class Store;
class Text;
class Toggle;

class GameSettings : public Behaviour {
 public:
  enum Quality { Low = 0, Medium = 1, High = 2 };

  // Scene settings.
  Ref<SceneObject> panel;    // the shown panel; hidden at start
  Ref<Slider> volumeSlider;  // 0..1
  Ref<Toggle> musicToggle;   // on: music plays
  Ref<Text> qualityLabel;    // shows the chosen quality
  // Per quality, Low to High: fraction of the window's pixels the scene is drawn at, and the
  // most particles alive at once.
  std::vector<float> resolutionScales{0.5f, 0.75f, 1.0f};
  std::vector<int> particleCounts{100, 300, 1000};

  void created() override;  // rejects per-quality lists that are not three long
  void start() override;
  // The slider has no change event: its value is compared with the applied one each frame.
  void update() override;

  void Show();
  void Close();
  void MusicChanged();           // the toggle's onChanged
  void SetQuality(int quality);  // 0 low, 1 medium, 2 high; others are logged and ignored

  // What the store holds, with the defaults of a fresh store: full volume, music on, high.
  static float stored_volume(const Store& store);
  static bool stored_music(const Store& store);
  static int stored_quality(const Store& store);

  static void describe(TypeBuilder<GameSettings>& t);

 private:
  void apply_volume(float volume);
  void apply_music(bool on);
  void apply_quality(int quality);

  float volume_ = 1.0f;
};

}  // namespace mm
