#include "engine/render/texture.hpp"

#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace mm {

namespace {

struct PatternName {
  TexturePattern pattern;
  const char* name;
};
constexpr PatternName kPatterns[] = {{TexturePattern::Solid, "solid"},
                                     {TexturePattern::Stripes, "stripes"},
                                     {TexturePattern::Checker, "checker"},
                                     {TexturePattern::Panels, "panels"},
                                     {TexturePattern::Noise, "noise"}};
constexpr const char* kFields[] = {"colour", "pattern", "colour2", "scale", "lines", "size", "seed"};
constexpr int kMaxSize = 4096;  // pixels per side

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
  for (auto it = c.begin(); it != c.end();) it = it->second.expired() ? c.erase(it) : std::next(it);
}

glm::vec4 colour_field(const nlohmann::json& v, const char* field, const ResolveContext& ctx) {
  glm::vec4 c;
  try {
    Codec<glm::vec4>::read(c, v, ctx);
  } catch (const FieldError& e) {
    throw FieldError(std::string(field) + ": " + e.what() + " (red, green, blue, alpha)");
  }
  for (int i = 0; i < 4; ++i)
    if (!(c[i] >= 0.0f && c[i] <= 1.0f)) throw FieldError(std::string(field) + ": each number must be 0 to 1, found " + v.dump());
  return c;
}

int whole_in(const nlohmann::json& v, const char* field, int low, int high) {
  if (!v.is_number_integer() || v.get<long long>() < low || v.get<long long>() > high)
    throw FieldError(std::string(field) + ": expected a whole number " + std::to_string(low) + " to " +
                     std::to_string(high) + ", found " + v.dump());
  return v.get<int>();
}

}  // namespace

const char* to_string(TexturePattern pattern) {
  for (const auto& p : kPatterns)
    if (p.pattern == pattern) return p.name;
  return "solid";
}

std::optional<TexturePattern> texture_pattern_named(std::string_view name) {
  for (const auto& p : kPatterns)
    if (name == p.name) return p.pattern;
  return std::nullopt;
}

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
    static const TexturePixels white{1, 1, {255, 255, 255, 255}};
    return white;
  }
  auto& c = cache();
  if (auto it = c.find(*def_); it != c.end()) pixels_ = it->second.lock();
  if (!pixels_) {
    pixels_ = std::make_shared<const TexturePixels>(generate_texture(*def_));
    if (c.size() > 64 && c.size() % 64 == 0) drop_expired();
    c[*def_] = pixels_;
  }
  return *pixels_;
}

std::size_t cached_texture_count() {
  drop_expired();
  return cache().size();
}

void Codec<Texture>::read(Texture& out, const nlohmann::json& v, const ResolveContext& ctx) {
  if (v.is_null()) {
    out = Texture();
    return;
  }
  if (!v.is_object()) field_expected("a texture {\"pattern\": ..., \"colour\": ...} or null", v);
  for (auto it = v.begin(); it != v.end(); ++it) {
    bool known = false;
    for (const char* f : kFields) known = known || it.key() == f;
    if (!known)
      throw FieldError("unknown field '" + it.key() + "' of a texture (fields: colour, pattern, colour2, scale, lines, size, seed)");
  }
  TextureDef d;
  if (v.contains("colour")) d.colour = colour_field(v["colour"], "colour", ctx);
  if (v.contains("colour2")) d.colour2 = colour_field(v["colour2"], "colour2", ctx);
  if (v.contains("pattern")) {
    auto p = v["pattern"].is_string() ? texture_pattern_named(v["pattern"].get<std::string>()) : std::nullopt;
    if (!p) throw FieldError("pattern: expected one of solid, stripes, checker, panels, noise, found " + v["pattern"].dump());
    d.pattern = *p;
  }
  if (v.contains("scale")) {
    const auto& s = v["scale"];
    if (!s.is_number() || !(s.get<double>() > 0.0 && s.get<double>() <= 1024.0))
      throw FieldError("scale: expected a number above 0, at most 1024, found " + s.dump());
    d.scale = s.get<float>();
  }
  if (v.contains("lines")) d.lines = whole_in(v["lines"], "lines", 0, 256);
  if (v.contains("seed")) d.seed = whole_in(v["seed"], "seed", -2147483647, 2147483647);
  if (v.contains("size")) {
    const auto& s = v["size"];
    if (s.is_array() && s.size() == 2) {
      d.width = whole_in(s[0], "size", 1, kMaxSize);
      d.height = whole_in(s[1], "size", 1, kMaxSize);
    } else if (s.is_number()) {
      d.width = d.height = whole_in(s, "size", 1, kMaxSize);
    } else {
      throw FieldError("size: expected pixels as one number or [width, height], found " + s.dump());
    }
  }
  out = Texture(d);
}

nlohmann::json Codec<Texture>::write(const Texture& t) {
  if (t.empty()) return nullptr;
  const TextureDef& d = t.def();
  return {{"pattern", to_string(d.pattern)},
          {"colour", Codec<glm::vec4>::write(d.colour)},
          {"colour2", Codec<glm::vec4>::write(d.colour2)},
          {"scale", d.scale},
          {"lines", d.lines},
          {"size", {d.width, d.height}},
          {"seed", d.seed}};
}

}  // namespace mm
