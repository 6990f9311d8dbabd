#pragma once
// A label with the time counted since the level started, as minutes and seconds ("2:05").
// The label is the text of the object tagged "Timer"; without one the time counts unseen.
#include "engine/core/behaviour.hpp"
#include "state/TimeRequiredScriptStatics.hpp"

namespace mm {

class Text;

class TimeRequiredScript : public Behaviour, public TimeRequiredScriptStatics {
 public:
  bool islevelfailed = false;  // while true the time neither advances nor shows
  Ref<Text> timerLabel;        // found at start
  float totalTime = 0.0f;      // s: the time the count starts from (scene setting)
  int minutes = 0;
  int seconds = 0;
  float time2 = 0.0f;  // s: the counted time

  void start() override;
  void update() override;

  // "2:05" for 2 minutes 5 seconds; the minutes take as many digits as they need.
  static std::string label_text(int minutes, int seconds);

  static void describe(TypeBuilder<TimeRequiredScript>& t);
};

}  // namespace mm
