#pragma once
// The argument checks every runner command shares, so a bad line reads the same whichever
// command it is: a wrong count shows the command's usage, a bad word is quoted with the usage
// after it ("'many' is not a whole number (usage: frames N)"). `usage` is the command's line as
// app/scenario.hpp lists it. Every check throws ScenarioError.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "app/scenario.hpp"

namespace mm::arg {

using Args = ScenarioRunner::Args;

// "usage: USAGE".
[[noreturn]] void usage_error(std::string_view usage);

// Between `min` and `max` arguments, else the usage.
void need(const Args& a, std::size_t min, std::size_t max, std::string_view usage);
// Exactly `count` arguments, else the usage.
void need(const Args& a, std::size_t count, std::string_view usage);

// A finite number that fits a float; a quoted text is not one.
double number(const Token& t, std::string_view usage);
// A whole number (decimal, within the range of long).
long whole(const Token& t, std::string_view usage);
// The bare word true or false.
bool boolean(const Token& t, std::string_view usage);
// Which of `words` the bare word is (its index): "'tap' is not down, up or move (usage: ...)".
std::size_t word(const Token& t, std::initializer_list<std::string_view> words, std::string_view usage);

// The object a target word names (see ScenarioRunner::resolve_target); "target X refers to
// nothing" when that is none.
SceneObject& target(ScenarioRunner& r, const Token& t);

// "Class.member" split at its first dot; both sides must be there.
struct Member {
  std::string cls;
  std::string name;
};
Member member(const Token& t);

}  // namespace mm::arg
