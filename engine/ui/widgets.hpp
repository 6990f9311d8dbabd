#pragma once
// What the UI shows: text labels and images. Both sit on an object with a UIRect and are
// drawn in scene order (later objects on top) while their object is active.
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/data/enum_codec.hpp"

namespace mm {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
template <>
struct EnumNames<TextAlign> {
  static constexpr EnumName<TextAlign> names[] = {{TextAlign::TopLeft, "TopLeft"},        {TextAlign::Top, "Top"},
                                                  {TextAlign::TopRight, "TopRight"},      {TextAlign::Left, "Left"},
                                                  {TextAlign::Center, "Center"},          {TextAlign::Right, "Right"},
                                                  {TextAlign::BottomLeft, "BottomLeft"},  {TextAlign::Bottom, "Bottom"},
                                                  {TextAlign::BottomRight, "BottomRight"}};
};

class Text : public Component {
 public:
  std::string text;
  int font_size = 24;                       // UI units (pixels at the reference size)
  glm::vec4 color{0.2f, 0.2f, 0.2f, 1.0f};  // RGBA, 0..1
  TextAlign alignment = TextAlign::TopLeft;
  // Labels let the pointer through to what lies beneath unless this is set.
  bool raycast_target = false;
  // UI units: a dark rim round each letter (titles on busy backdrops); 0: none. Labels of
  // 40 units and more (titles) also get a soft drop shadow.
  float outline = 0.0f;

  static void describe(TypeBuilder<Text>& t);
};

// How a partly filled image is cut: from the left, from the bottom, or clockwise from the top.
enum class FillMethod { Horizontal, Vertical, Radial };
template <>
struct EnumNames<FillMethod> {
  static constexpr EnumName<FillMethod> names[] = {
      {FillMethod::Horizontal, "Horizontal"}, {FillMethod::Vertical, "Vertical"}, {FillMethod::Radial, "Radial"}};
};

class Image : public Component {
 public:
  glm::vec4 color{1.0f};  // RGBA, 0..1; tints the picture
  // A picture by name or a generated texture's reference; empty: a plain rectangle in `color`.
  std::string picture;
  FillMethod fill_method = FillMethod::Horizontal;
  // Images stop the pointer: a button beneath one cannot be pressed through it.
  bool raycast_target = true;

  // The shown fraction, always within [0, 1]: a value outside is clamped, NaN reads 0.
  float fill() const { return fill_; }
  void set_fill(float fill);

  // Shown instead of `picture` while set; clearing it shows `picture` again.
  std::string override_picture() const { return override_picture_; }
  void set_override_picture(std::string name) { override_picture_ = std::move(name); }
  void clear_override_picture() { override_picture_.clear(); }
  const std::string& shown_picture() const { return override_picture_.empty() ? picture : override_picture_; }

  static void describe(TypeBuilder<Image>& t);

 private:
  float fill_ = 1.0f;
  std::string override_picture_;
};

}  // namespace mm
