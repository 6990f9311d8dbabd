/*
 * Turns JSON text into a value or into one error message with a line number, and prints values
 * back, whole or shortened. Parsing sends the library's events through BoundedSax, which counts
 * levels, passes accepted events on to the tree builder and remembers why it stopped.
 * parse_json_text words its message from that record. For nesting it scans the text a second time,
 * because the start events carry no position.
 */
#include "engine/data/json_text.hpp"

#include <algorithm>

namespace mm {

namespace {

using Json = nlohmann::json;

// 1-based line of a byte offset.
std::size_t line_at(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

// Byte offset of the bracket that opens level max_depth + 1 (outside strings), or the end.
std::size_t too_deep_at(std::string_view text, int max_depth) {
  // Runs after the parser has accepted the text up to this bracket, so strings are closed and
  // brackets match there and a plain scan is enough. With max_depth 2, "[[[" gives offset 2.
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      // Skips the escaped character, so that \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

// The library's tree builder, stopping at max_depth and keeping the first error instead of
// throwing it.
class BoundedSax {
 public:
  BoundedSax(Json& out, int max_depth) : dom_(out, false), max_depth_(max_depth) {}

  bool null() { return dom_.null(); }
  bool boolean(bool b) { return dom_.boolean(b); }
  bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
  bool string(Json::string_t& s) { return dom_.string(s); }
  bool binary(Json::binary_t& b) { return dom_.binary(b); }
  bool key(Json::string_t& k) { return dom_.key(k); }
  // A refused level never reaches the builder, and the false return makes the parser stop.
  bool start_object(std::size_t n) { return deeper() && dom_.start_object(n); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return deeper() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string&, const Exception& e) {
    error_position_ = position;
    error_ = e.what();
    return false;
  }

  bool too_deep() const { return too_deep_; }
  std::size_t error_position() const { return error_position_; }
  const std::string& error() const { return error_; }

 private:
  bool deeper() {
    if (++depth_ <= max_depth_) return true;
    too_deep_ = true;
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  int max_depth_;
  int depth_ = 0;
  bool too_deep_ = false;
  std::size_t error_position_ = 0;
  std::string error_;
};

// The library's message without its "[json.exception.parse_error.101] " prefix.
std::string plain(const std::string& what) {
  if (what.starts_with("[json.exception.")) {
    auto end = what.find("] ");
    if (end != std::string::npos) return what.substr(end + 2);
  }
  return what;
}

// Appends to one shared string, so max_chars limits the whole output and not each level. The limit
// is soft: a key, a number or closing brackets can go past it.
void excerpt(const Json& v, std::string& out, std::size_t max_chars, int depth) {
  if (out.size() >= max_chars) return;
  if (v.is_array() || v.is_object()) {
    const bool array = v.is_array();
    if (v.empty()) {
      out += array ? "[]" : "{}";
      return;
    }
    // Bounds the recursion for values that no parser checked: levels 0 to 7 are opened, a
    // non-empty one below them is abbreviated.
    if (depth >= 8) {
      out += array ? "[...]" : "{...}";
      return;
    }
    out += array ? '[' : '{';
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      // With max_chars 4, [1,2,3] becomes [1,2,...]: the text is 4 long before the third entry.
      if (out.size() >= max_chars) {
        out += ",...";
        break;
      }
      if (!first) out += ',';
      first = false;
      if (!array) out += json_dump(Json(it.key())) + ':';
      excerpt(*it, out, max_chars, depth + 1);
    }
    out += array ? ']' : '}';
    return;
  }
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    const std::size_t room = max_chars > out.size() ? max_chars - out.size() : 0;
    // The dots cost three characters, so with room 10 a string of 13 bytes stays whole and one of
    // 14 is cut to 10 plus dots. If the cut splits a UTF-8 character, json_dump replaces the
    // broken bytes.
    if (s.size() > room + 3) {
      out += json_dump(Json(s.substr(0, room) + "..."));
      return;
    }
  }
  out += json_dump(v);
}

}  // namespace

// error must not be null: it is written on each failure without a check, and left alone on
// success.
std::optional<Json> parse_json_text(std::string_view text, const std::string& label, std::string* error,
                                    int max_depth) {
  Json out;
  BoundedSax sax(out, max_depth);
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &sax);
  } catch (const Json::exception& e) {  // the tree builder's own refusals
    *error = label + ": not valid JSON: " + plain(e.what());
    return std::nullopt;
  }
  if (ok) return out;
  // Asked first, because a depth stop records no error text or position.
  if (sax.too_deep()) {
    *error = label + ": line " + std::to_string(line_at(text, too_deep_at(text, max_depth))) +
             ": lists and objects nested deeper than " + std::to_string(max_depth) + " levels";
  } else {
    // The library names line and column for syntax errors, only the offset for the rest.
    std::string what = plain(sax.error());
    std::string where = "line " + std::to_string(line_at(text, sax.error_position()));
    if (what.starts_with("parse error at line ")) {
      auto colon = what.find(": ");
      if (colon != std::string::npos) {
        where = what.substr(std::string("parse error at ").size(), colon - std::string("parse error at ").size());
        what = what.substr(colon + 2);
      }
    }
    *error = label + ": not valid JSON: " + where + ": " + what;
  }
  return std::nullopt;
}

std::string json_dump(const Json& v, int indent) { return v.dump(indent, ' ', false, Json::error_handler_t::replace); }

std::size_t invalid_utf8_at(std::string_view text) {
  // The result is the start of the bad sequence, not the byte that broke it: for the bytes 61 C3
  // 28 it is 1, as 28 cannot follow C3.
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    if (c < 0x80) len = 1;
    else if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c == 0xE0) len = 3, lo = 0xA0;
    else if (c >= 0xE1 && c <= 0xEC) len = 3;
    else if (c == 0xED) len = 3, hi = 0x9F;  // no surrogates
    else if (c >= 0xEE && c <= 0xEF) len = 3;
    else if (c == 0xF0) len = 4, lo = 0x90;
    else if (c >= 0xF1 && c <= 0xF3) len = 4;
    else if (c == 0xF4) len = 4, hi = 0x8F;  // nothing above U+10FFFF
    else return i;
    if (i + len > text.size()) return i;
    for (std::size_t k = 1; k < len; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if (d < (k == 1 ? lo : 0x80) || d > (k == 1 ? hi : 0xBF)) return i;
    }
    i += len;
  }
  return std::string_view::npos;
}

std::string json_excerpt(const Json& v, std::size_t max_chars) {
  std::string out;
  excerpt(v, out, max_chars, 0);
  return out;
}

}  // namespace mm
