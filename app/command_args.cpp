/*
 * Turns the words of a scenario line into checked values and builds the message for a word that
 * does not fit. A command first calls need for the argument count, then a converter per word;
 * number, whole, boolean and word take the same usage text so it can end the message. Nothing is
 * kept between calls, and failure leaves by exception, so a returned value needs no second check.
 */
#include "app/command_args.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace mm::arg {

namespace {

[[noreturn]] void bad_word(const Token& t, std::string_view is_not, std::string_view usage) {
  throw ScenarioError("'" + t.text + "' is not " + std::string(is_not) + " (usage: " + std::string(usage) + ")");
}

}  // namespace

void usage_error(std::string_view usage) { throw ScenarioError("usage: " + std::string(usage)); }

void need(const Args& a, std::size_t min, std::size_t max, std::string_view usage) {
  if (a.size() < min || a.size() > max) usage_error(usage);
}

void need(const Args& a, std::size_t count, std::string_view usage) { need(a, count, count, usage); }

double number(const Token& t, std::string_view usage) {
  char* end = nullptr;
  double d = std::strtod(t.text.c_str(), &end);
  // strtod leaves end at the first character it did not use, so "3m" fails on the "m". An empty
  // text would pass that test and needs its own; isfinite turns away "nan", "inf" and an overflow
  // such as 1e999.
  if (t.quoted || t.text.empty() || *end != '\0' || !std::isfinite(d)) bad_word(t, "a number", usage);
  // Positions, axes and times become floats; one beyond a float would be infinite there.
  if (std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    throw ScenarioError("'" + t.text + "' is too large a number (at most about 3.4e38) (usage: " + std::string(usage) +
                        ")");
  return d;
}

long whole(const Token& t, std::string_view usage) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would reject
  // a good number.
  errno = 0;
  long v = std::strtol(t.text.c_str(), &end, 10);
  if (t.quoted || t.text.empty() || *end != '\0' || errno == ERANGE) bad_word(t, "a whole number", usage);
  return v;
}

bool boolean(const Token& t, std::string_view usage) { return word(t, {"true", "false"}, usage) == 0; }

std::size_t word(const Token& t, std::initializer_list<std::string_view> words, std::string_view usage) {
  std::size_t i = 0;
  for (std::string_view w : words) {
    if (!t.quoted && t.text == w) return i;
    ++i;
  }
  // "down or up", "down, up or move"
  std::string listed;
  i = 0;
  for (std::string_view w : words) {
    // With three words this puts ", " before index 1 and " or " before index 2.
    if (i > 0) listed += i + 1 == words.size() ? " or " : ", ";
    listed += w;
    ++i;
  }
  bad_word(t, listed, usage);
}

SceneObject& target(ScenarioRunner& r, const Token& t) { return *r.require_target(t.text); }

Member member(const Token& t) {
  const std::string& s = t.text;
  auto dot = s.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == s.size())
    throw ScenarioError("'" + s + "' is not of the form Class.member");
  return {s.substr(0, dot), s.substr(dot + 1)};
}

}  // namespace mm::arg
