/*
 * Types out a label's text over game time. start() converts the UTF-8 text to 16-bit units once,
 * update() turns elapsed time into a count of revealed units, and the prefix of that length is
 * converted back to UTF-8 for the label. Changing m_text after start() has no effect until start()
 * runs again, because update() reads only the converted copy.
 */
#include "menus/TextTypeWritter.hpp"

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/widgets.hpp"

namespace mm {

namespace {

// UTF-8 to UTF-16; a malformed byte becomes U+FFFD.
std::u16string to_utf16(const std::string& s) {
  std::u16string out;
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    char32_t cp = 0xFFFD;
    // The lead byte's high bits give the sequence length: 0xE2 >> 4 is 0xE, so 3 bytes. A length
    // of 0 marks a byte that cannot begin a sequence.
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      ++i;
    } else {
      // The mask keeps the lead byte's payload bits. For E2 82 AC it is 0x0F, so cp goes from 0x2
      // to 0x82 to 0x20AC.
      cp = len == 1 ? b : b & (0xFF >> (len + 1));
      bool ok = true;
      for (std::size_t k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c >> 6) != 0x2) ok = false;
        cp = (cp << 6) | (c & 0x3F);
      }
      // After a bad continuation byte only the lead is skipped, so the bytes behind it are decoded
      // afresh.
      i += ok ? len : 1;
      if (!ok || cp > 0x10FFFF) cp = 0xFFFD;
    }
    if (cp >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600, which splits into the pair D83D and DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The first n units as UTF-8. A first half of a pair with its second half not yet revealed
// cannot be written in UTF-8: it is left out until the pair is complete.
std::string utf8_prefix(const std::u16string& units, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    char16_t u = units[i];
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      if (i + 1 >= n) break;
      append_utf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      append_utf8(out, u);
    }
  }
  return out;
}

}  // namespace

void TextTypeWritter::created() {
  m_label = object().get_component<Text>();
  if (!m_label) log().warningf("{}: TextTypeWritter: no Text on this object; nothing is shown", object().path());
}

void TextTypeWritter::start() {
  m_partialText.clear();
  m_cumulativeDeltaTime = 0;
  units_ = to_utf16(m_text);
  revealed_ = 0;
}

void TextTypeWritter::update() {
  m_cumulativeDeltaTime += engine().time().deltaf();
  bool grew = false;
  // With an interval of 0.1 and 0.25 s gathered, two units are revealed and about 0.05 s is kept.
  // The size test is what ends the loop when the interval is 0 or less.
  while (m_cumulativeDeltaTime >= m_characterInterval && revealed_ < units_.size()) {
    ++revealed_;
    m_cumulativeDeltaTime -= m_characterInterval;
    grew = true;
  }
  if (grew) m_partialText = utf8_prefix(units_, revealed_);
  // Written every frame, even when nothing grew, so text put on the label from elsewhere is
  // replaced.
  if (m_label) m_label->text = m_partialText;
}

void TextTypeWritter::describe(TypeBuilder<TextTypeWritter>& t) {
  using W = TextTypeWritter;
  t.field("m_text", &W::m_text)
      .field("m_characterInterval", &W::m_characterInterval)
      .field("m_partialText", &W::m_partialText)
      .field("m_cumulativeDeltaTime", &W::m_cumulativeDeltaTime);
}

}  // namespace mm
