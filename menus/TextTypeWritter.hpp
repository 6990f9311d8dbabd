#pragma once
// Reveals a label's text one character at a time, one per `m_characterInterval` seconds of
// game time; a long frame reveals several and the rest of its time carries over. Characters
// are counted in 16-bit text units, as the text would be stored in UTF-16.
#include <string>

#include "engine/core/behaviour.hpp"

namespace mm {

class Text;

class TextTypeWritter : public Behaviour {
 public:
  std::string m_text;                // the full text to reveal
  float m_characterInterval = 0.1f;  // s per character; 0 or less: all of it in the first frame
  std::string m_partialText;         // revealed so far (UTF-8)
  float m_cumulativeDeltaTime = 0;   // s of game time since the last revealed character
  Ref<Text> m_label;                 // the label on this object, taken when created

  void created() override;
  void start() override;
  void update() override;

  static void describe(TypeBuilder<TextTypeWritter>& t);

 private:
  std::u16string units_;  // m_text in 16-bit units, taken at start
  std::size_t revealed_ = 0;
};

}  // namespace mm
