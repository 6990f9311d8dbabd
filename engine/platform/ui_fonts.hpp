#pragma once
// The UI's fonts (internal to engine/platform): one TrueType face that Dear ImGui rasterises
// at every whole pixel size the UI draws text at, so a 96-unit title on a large window is as
// sharp as a small label (one small bitmap scaled up looks blurred). A size is asked for while
// a frame is drawn; one the atlas lacks is drawn with the nearest baked size in that frame and
// baked before the next (prepare). The atlas keeps at most kMaxSizes sizes: past that, it
// keeps only those the last frame used, so resizing the window does not grow it for ever.
// Needs ImGui's context; the font texture is remade through ImGui's OpenGL backend.
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

struct ImFont;

namespace mm {

class UiFonts {
 public:
  static constexpr std::size_t kMaxSizes = 24;
  static constexpr int kMinPixels = 6, kMaxPixels = 320;  // beyond: the nearest end, scaled

  // `ttf_path`: the face to use. When it cannot be read, ImGui's built-in font is rasterised
  // at the same sizes and `error()` says why.
  explicit UiFonts(const std::string& ttf_path, int first_pixels = 20);
  UiFonts(const UiFonts&) = delete;
  UiFonts& operator=(const UiFonts&) = delete;

  // Between frames, before ImGui's NewFrame: bakes the sizes the last frame missed.
  // True when the atlas was rebuilt.
  bool prepare();

  // The font to draw text `pixels` high with (its size is the nearest baked one); notes the
  // size for the next prepare().
  ImFont* font(float pixels);

  std::vector<int> baked() const;  // pixel sizes in the atlas, rising
  const std::string& error() const { return error_; }

 private:
  void build(const std::set<int>& sizes);

  std::vector<unsigned char> ttf_;  // the face's file, read once; the atlas reads it in place
  std::string error_;
  std::map<int, ImFont*> fonts_;  // by pixel size
  std::set<int> used_;            // sizes asked for since the last prepare()
};

}  // namespace mm
