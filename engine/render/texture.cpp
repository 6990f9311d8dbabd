/*
 * Reads and writes texture definitions as JSON and supplies their pixels through a shared cache.
 * Codec::read checks the fields into a TextureDef, which a Texture wraps without generating
 * anything. The first pixels() call looks the definition up in the cache and generates a buffer
 * only on a miss. The cache holds weak pointers and the textures hold strong ones, so a buffer
 * lives as long as some texture that fetched it.
 */
#include "engine/render/texture.hpp"

#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/data/json_object.hpp"

namespace mm {

namespace {

// Used in both directions, so a name written by to_string() can be read back.
constexpr EnumName<TexturePattern> kPatternNames[] = {{TexturePattern::Solid, "solid"},
                                                      {TexturePattern::Stripes, "stripes"},
                                                      {TexturePattern::Checker, "checker"},
                                                      {TexturePattern::Panels, "panels"},
                                                      {TexturePattern::Noise, "noise"}};
constexpr EnumCodec<TexturePattern> kPatterns{kPatternNames};
constexpr const char* kFields[] = {"colour", "pattern", "colour2", "scale", "lines", "size", "seed"};
constexpr int kMaxSize = 4096;  // pixels per side

// Mixes in shifted copies of the running hash, so the order of the values matters and not just
// their set.
void hash_in(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }

struct DefHash {
  std::size_t operator()(const TextureDef& d) const { return d.hash(); }
};
// Main thread only. Entries expire with the last texture that used them.
std::unordered_map<TextureDef, std::weak_ptr<const TexturePixels>, DefHash>& cache() {
  static std::unordered_map<TextureDef, std::weak_ptr<const TexturePixels>, DefHash> c;
  return c;
}

void drop_expired() {
  auto& c = cache();
  // erase() returns the next valid iterator, so the loop advances only when it keeps an entry.
  for (auto it = c.begin(); it != c.end();) it = it->second.expired() ? c.erase(it) : std::next(it);
}

glm::vec4 colour_in(const nlohmann::json& v) {
  glm::vec4 c;
  try {
    Codec<glm::vec4>::read(c, v, {});
  } catch (const FieldError& e) {
    // Thrown again with the channel order added to the message.
    throw FieldError(e.what() + std::string(" (red, green, blue, alpha)"));
  }
  for (int i = 0; i < 4; ++i)
    if (!(c[i] >= 0.0f && c[i] <= 1.0f)) throw FieldError("each number must be 0 to 1, found " + json_excerpt(v));
  return c;
}

}  // namespace

const char* to_string(TexturePattern pattern) { return kPatterns.name(pattern, "solid"); }

std::optional<TexturePattern> texture_pattern_named(std::string_view name) { return kPatterns.find(name); }

// Equality compares every field, and so does this hash. A field added to TextureDef should be
// mixed in here as well, or definitions differing only in it will collide.
std::size_t TextureDef::hash() const {
  std::size_t h = std::hash<int>{}(static_cast<int>(pattern));
  for (int i = 0; i < 4; ++i) {
    hash_in(h, std::hash<float>{}(colour[i]));
    hash_in(h, std::hash<float>{}(colour2[i]));
  }
  hash_in(h, std::hash<float>{}(scale));
  for (int v : {lines, width, height, seed}) hash_in(h, std::hash<int>{}(v));
  return h;
}

// No bounds check: x and y must lie inside the texture. In a 64-pixel-wide texture, (3, 2) starts
// at byte (2 * 64 + 3) * 4 = 524.
glm::u8vec4 TexturePixels::at(int x, int y) const {
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

const TextureDef& Texture::def() const {
  if (!def_) throw std::logic_error("Texture::def() on an empty texture");
  return *def_;
}

const TexturePixels& Texture::pixels() const {
  if (pixels_) return *pixels_;
  if (!def_) {
    // Static, so the returned reference outlives the texture that was asked.
    static const TexturePixels white{1, 1, {255, 255, 255, 255}};
    return white;
  }
  auto& c = cache();
  // lock() gives null when the entry has expired; the buffer is then made again and replaces that
  // entry.
  if (auto it = c.find(*def_); it != c.end()) pixels_ = it->second.lock();
  if (!pixels_) {
    pixels_ = std::make_shared<const TexturePixels>(generate_texture(*def_));
    // Sweeps only when the size is a multiple of 64 above 64, so first at 128 entries, which
    // spares most insertions the full walk.
    if (c.size() > 64 && c.size() % 64 == 0) drop_expired();
    c[*def_] = pixels_;
  }
  return *pixels_;
}

std::size_t cached_texture_count() {
  // Swept first, so buffers no texture holds any more are not counted.
  drop_expired();
  return cache().size();
}

void Codec<Texture>::read(Texture& out, const nlohmann::json& v, const ResolveContext&) {
  auto o = JsonObject::or_null(v, "a texture", R"({"pattern": ..., "colour": ...})", kFields);
  if (!o) {
    out = Texture();
    return;
  }
  // Fields are read into a local that is assigned last, so an error leaves `out` untouched. Absent
  // fields keep the TextureDef defaults.
  TextureDef d;
  o->with("colour", [&](const nlohmann::json& c) { d.colour = colour_in(c); });
  o->read("pattern", d.pattern, kPatterns);
  o->with("colour2", [&](const nlohmann::json& c) { d.colour2 = colour_in(c); });
  o->with("scale", [&](const nlohmann::json& s) {
    if (!s.is_number() || !(s.get<double>() > 0.0 && s.get<double>() <= 1024.0))
      throw FieldError("expected a number above 0, at most 1024, found " + json_excerpt(s));
    d.scale = s.get<float>();
  });
  // Zero is allowed and leaves a panel texture without lines.
  o->with("lines", [&](const nlohmann::json& n) { d.lines = whole_in(n, 0, 256); });
  o->with("size", [&](const nlohmann::json& s) {
    // [256, 128] sets width and height separately, while a single 128 makes a square.
    if (s.is_array() && s.size() == 2) {
      d.width = whole_in(s[0], 1, kMaxSize);
      d.height = whole_in(s[1], 1, kMaxSize);
    } else if (s.is_number()) {
      d.width = d.height = whole_in(s, 1, kMaxSize);
    } else {
      throw FieldError("expected pixels as one number or [width, height], found " + json_excerpt(s));
    }
  });
  o->with("seed", [&](const nlohmann::json& n) { d.seed = whole_in(n, -2147483647, 2147483647); });
  out = Texture(d);
}

nlohmann::json Codec<Texture>::write(const Texture& t) {
  // Null is what read() turns back into an empty texture, and def() would throw here.
  if (t.empty()) return nullptr;
  const TextureDef& d = t.def();
  // Writes every field, including defaults, and the size always as a pair, which read() accepts.
  return {{"pattern", to_string(d.pattern)},
          {"colour", Codec<glm::vec4>::write(d.colour)},
          {"colour2", Codec<glm::vec4>::write(d.colour2)},
          {"scale", d.scale},
          {"lines", d.lines},
          {"size", {d.width, d.height}},
          {"seed", d.seed}};
}

}  // namespace mm
