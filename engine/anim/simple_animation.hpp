#pragma once
// SimpleAnimation: named clips blended by weight; CrossFade moves the weight from the clips
// that play now to the requested one over a fade.
//
//   { "type": "SimpleAnimation", "default_clip": "Idle", "fade_length": 0.3,
//     "clips": [ {"name": "Idle", "length": 2.0}, {"name": "Walking", "length": 1.0} ] }
//
// Weights: at a cross-fade every clip keeps the weight it had; over the fade the target's
// rises linearly to 1 and every other clip's falls linearly to 0. Cross-fading to the clip
// that is the target already changes nothing. A clip that had no weight starts from 0.
// An unknown clip logs one warning per name and changes nothing.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/local_clock.hpp"
#include "engine/core/component.hpp"

namespace mm {

template <class T>
class TypeBuilder;

struct AnimationClip {
  std::string name;
  double length = 1.0;  // seconds; above 0
  bool loop = true;

  static void describe(TypeBuilder<AnimationClip>& t);
};

class SimpleAnimation : public Component {
 public:
  std::vector<AnimationClip> clips;
  std::string default_clip;  // played at full weight each time the component becomes live
  double fade_length = 0.3;  // seconds: the fade of CrossFade(clip)

  void CrossFade(const std::string& clip) { cross_fade(clip, fade_length); }
  void CrossFade(const std::string& clip, double fade_seconds) { cross_fade(clip, fade_seconds); }
  void cross_fade(std::string_view clip, double fade_seconds);
  // Switches at once: the clip gets all the weight.
  void Play(const std::string& clip) { cross_fade(clip, 0.0); }
  void Stop();  // every weight to 0 at once

  bool has_clip(std::string_view clip) const { return index_of(clip) >= 0; }
  // Has weight and, unless it loops, has not run its length.
  bool is_playing(std::string_view clip) const;
  bool is_playing() const;
  float weight(std::string_view clip) const;      // 0..1; 0 for an unknown clip
  double clip_time(std::string_view clip) const;  // seconds since it started; 0 when silent
  const std::string& target_clip() const;         // the clip faded to last; "" when none
  bool fading() const;

  void created() override;  // checks the clip list
  void on_enable() override;
  void on_disable() override;

  static void describe(TypeBuilder<SimpleAnimation>& t);

 private:
  struct Track {
    float from_weight = 0.0f;  // weight when the current fade began
    double started = 0.0;      // local time the clip started
  };
  int index_of(std::string_view clip) const;
  double local_now() const;
  float weight_at(std::size_t clip, double now) const;
  void ensure_tracks() const;
  void warn_unknown(std::string_view clip);

  LocalClock clock_;
  mutable std::vector<Track> tracks_;  // parallel to clips
  int target_ = -1;
  double fade_start_ = 0.0;
  double fade_ = 0.0;
  std::vector<std::string> warned_;
};

}  // namespace mm
