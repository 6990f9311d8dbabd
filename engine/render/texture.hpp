#pragma once
// Textures generated from parameters in scene files, with an RGBA8 pixel buffer made on first
// use. Equal parameters share one buffer; the same parameters always give the same pixels.
//
//   "texture": {"pattern": "panels", "colour": [0.8, 0.1, 0.1, 1], "colour2": [0.2, 0, 0, 1],
//               "lines": 4, "size": 128}
//
// Patterns (scale = how many times the pattern repeats across the texture):
//   solid    colour everywhere
//   stripes  horizontal bands, `scale` pairs of colour and colour2
//   checker  `scale` x `scale` pairs of squares
//   panels   colour with `lines` panel lines of colour2 each way (tiles seamlessly)
//   noise    smooth value noise from colour to colour2, `scale` cells across (seed)
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/type_precision.hpp>

#include "engine/data/codec.hpp"

namespace mm {

enum class TexturePattern { Solid, Stripes, Checker, Panels, Noise };
const char* to_string(TexturePattern pattern);
std::optional<TexturePattern> texture_pattern_named(std::string_view name);

struct TextureDef {
  glm::vec4 colour{1.0f};  // RGBA, 0..1
  TexturePattern pattern = TexturePattern::Solid;
  glm::vec4 colour2{0.0f, 0.0f, 0.0f, 1.0f};
  float scale = 4.0f;  // repeats across the texture, above 0
  int lines = 4;       // panels: lines each way
  int width = 64;      // pixels, 1..4096
  int height = 64;
  int seed = 0;  // noise

  friend bool operator==(const TextureDef&, const TextureDef&) = default;
  std::size_t hash() const;
};

// Rows top to bottom, 4 bytes (R, G, B, A) per pixel.
struct TexturePixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  glm::u8vec4 at(int x, int y) const;
};

// Makes the pixels (no cache).
TexturePixels generate_texture(const TextureDef& def);

class Texture {
 public:
  Texture() = default;  // no texture: surfaces show their material's colour
  explicit Texture(const TextureDef& def) : def_(def) {}

  bool empty() const { return !def_; }
  const TextureDef& def() const;  // only when not empty
  // Made on first use and shared by every texture with the same parameters. An empty
  // texture has one white pixel.
  const TexturePixels& pixels() const;
  std::size_t key() const { return def_ ? def_->hash() : 0; }

  friend bool operator==(const Texture& a, const Texture& b) { return a.def_ == b.def_; }

 private:
  std::optional<TextureDef> def_;
  mutable std::shared_ptr<const TexturePixels> pixels_;
};

// A colour set of a skin: texture i goes to renderer i.
using TextureSet = std::vector<Texture>;

// Pixel buffers alive in the shared cache.
std::size_t cached_texture_count();

// Scene files: null for none, or an object with the fields above; "size" is one number
// (square) or [width, height]. Unknown fields, an unknown pattern and values out of range are
// errors naming the field.
template <>
struct Codec<Texture> {
  static const char* type_name() { return "texture"; }
  static void read(Texture& out, const nlohmann::json& v, const ResolveContext& ctx);
  static nlohmann::json write(const Texture& t);
};

}  // namespace mm
