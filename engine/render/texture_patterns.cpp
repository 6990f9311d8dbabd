// Pixel patterns of generated textures. The noise comes from integer hashing, not a random
// generator, so the same parameters give the same bytes on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/texture.hpp"

namespace mm {

namespace {

std::uint8_t to_byte(float c) { return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

// A value in [0, 1] for lattice point (x, y), wrapped to `cells` so the noise tiles.
float lattice(int x, int y, int cells, int seed) {
  x = ((x % cells) + cells) % cells;
  y = ((y % cells) + cells) % cells;
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float value_noise(float u, float v, int cells, int seed) {
  float x = u * cells, y = v * cells;
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  float a = lattice(x0, y0, cells, seed), b = lattice(x0 + 1, y0, cells, seed);
  float c = lattice(x0, y0 + 1, cells, seed), d = lattice(x0 + 1, y0 + 1, cells, seed);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// True on a panel line: `lines` evenly spaced lines, the first at the edge so tiles join.
bool on_line(int p, int size, int lines, int thickness) {
  if (lines <= 0) return false;
  for (int k = 0; k < lines; ++k) {
    int at = static_cast<int>(static_cast<long long>(k) * size / lines);
    if (p >= at && p < at + thickness) return true;
  }
  return false;
}

// Which of the two colours each column and each row asks for (1: colour2); a pixel takes
// colour2 when its column and row combine to 1 (exclusive or; inclusive for panel lines).
void pattern_bits(const TextureDef& d, std::vector<std::uint8_t>& cols, std::vector<std::uint8_t>& rows) {
  auto band = [&](int p, int size) {  // pixel centres, in repeats of the pattern
    return static_cast<std::uint8_t>(static_cast<long long>(std::floor((p + 0.5) / size * d.scale * 2)) % 2);
  };
  int thick = std::max(1, std::min(d.width, d.height) / 64);
  for (int x = 0; x < d.width; ++x)
    cols[x] = d.pattern == TexturePattern::Checker  ? band(x, d.width)
              : d.pattern == TexturePattern::Panels ? on_line(x, d.width, d.lines, thick)
                                                    : 0;
  for (int y = 0; y < d.height; ++y)
    rows[y] = d.pattern == TexturePattern::Checker || d.pattern == TexturePattern::Stripes ? band(y, d.height)
              : d.pattern == TexturePattern::Panels ? on_line(y, d.height, d.lines, thick)
                                                    : 0;
}

void fill_noise(const TextureDef& d, std::uint8_t* p) {
  int cells = std::max(1, static_cast<int>(std::lround(d.scale)));
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      float t = value_noise((x + 0.5f) / d.width, (y + 0.5f) / d.height, cells, d.seed);
      glm::vec4 c = glm::mix(d.colour, d.colour2, t);
      for (int i = 0; i < 4; ++i) *p++ = to_byte(c[i]);
    }
}

}  // namespace

TexturePixels generate_texture(const TextureDef& d) {
  TexturePixels out;
  out.width = d.width;
  out.height = d.height;
  out.rgba.resize(static_cast<std::size_t>(d.width) * d.height * 4);
  std::uint8_t* p = out.rgba.data();
  if (d.pattern == TexturePattern::Noise) {
    fill_noise(d, p);
    return out;
  }
  const std::uint8_t colours[2][4] = {
      {to_byte(d.colour.r), to_byte(d.colour.g), to_byte(d.colour.b), to_byte(d.colour.a)},
      {to_byte(d.colour2.r), to_byte(d.colour2.g), to_byte(d.colour2.b), to_byte(d.colour2.a)}};
  std::vector<std::uint8_t> cols(static_cast<std::size_t>(d.width)), rows(static_cast<std::size_t>(d.height));
  pattern_bits(d, cols, rows);
  const bool lines = d.pattern == TexturePattern::Panels;
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      const std::uint8_t* c = colours[lines ? (cols[x] | rows[y]) : (cols[x] ^ rows[y])];
      p = std::copy(c, c + 4, p);
    }
  return out;
}

}  // namespace mm
