/*
 * Adds up frame time from a starting value and writes it to a label as minutes and seconds.
 * Raising islevelfailed stops both the count and the label until it is lowered.
 */
#include "objectives/TimeRequiredScript.hpp"

#include <fmt/format.h>

#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/widgets.hpp"

namespace mm {

std::string TimeRequiredScript::label_text(int minutes, int seconds) {
  return fmt::format("{}:{:02}", minutes, seconds);
}

void TimeRequiredScript::start() {
  SceneObject* label = scene().find_with_tag("Timer");
  timerLabel = label ? label->get_component<Text>() : nullptr;
  if (!timerLabel)
    log().warningf("TimeRequiredScript on '{}': no active object tagged \"Timer\" with a Text: the time counts unseen",
                   object().path());
  islevelfailed = false;
  // The count goes up from totalTime, so a setting of 60 first reads about "1:00".
  time2 = totalTime;
  instance = this;
}

void TimeRequiredScript::update() {
  if (islevelfailed) return;
  time2 += time().deltaf();
  const int t = clamped_int(time2);  // truncates toward zero; a huge or NaN time stays an int
  // For a time2 of 125.7, t is 125, minutes 2 and seconds 125 - 120 = 5, shown as "2:05".
  minutes = t / 60;
  seconds = t - 60 * minutes;
  // A count started below zero runs on but leaves the label's text unchanged until it reaches
  // zero.
  if (time2 >= 0.0f)
    if (Text* label = timerLabel.get()) label->text = label_text(minutes, seconds);
}

void TimeRequiredScript::describe(TypeBuilder<TimeRequiredScript>& t) {
  using T = TimeRequiredScript;
  t.field("islevelfailed", &T::islevelfailed)
      .field("timerLabel", &T::timerLabel)
      .field("totalTime", &T::totalTime)
      .field("minutes", &T::minutes)
      .field("seconds", &T::seconds)
      .field("time2", &T::time2)
      .static_field("instance", &T::instance);
}

}  // namespace mm
