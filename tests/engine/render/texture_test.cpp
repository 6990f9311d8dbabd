/*
 * Covers textures from their definition to pixels, and from scene records to definitions. Patterns
 * are generated directly and probed at chosen pixels, then the cache is checked for one shared
 * buffer per set of equal parameters, filled only when pixels are asked for. The second half
 * registers a small component with a texture list, so that the loading of lists, null entries and
 * rejected records runs through a real scene load.
 */
#include "engine/render/texture.hpp"

#include "engine/data/registry.hpp"
#include "engine/render/render.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

const glm::u8vec4 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

// Pure red and pure blue make each probe unambiguous: a pixel is wholly one colour or the other,
// except in noise.
TextureDef def(TexturePattern p, int w, int h) {
  TextureDef d;
  d.pattern = p;
  d.colour = {1, 0, 0, 1};
  d.colour2 = {0, 0, 1, 1};
  d.width = w;
  d.height = h;
  return d;
}

TEST(Texture, GenerationIsDeterministicAndHonoursSizeAndPattern) {
  struct Probe {
    int x, y;
    glm::u8vec4 colour;
  };
  struct Case {
    // Scale sets the repeats of stripes and checks, while lines sets the count for panels.
    TexturePattern pattern;
    float scale;
    int lines;
    std::vector<Probe> probes;
  };
  // 64 x 32 pixels.
  const Case cases[] = {
      {TexturePattern::Solid, 4, 4, {{0, 0, kRed}, {63, 31, kRed}}},
      // 2 pairs of bands over 32 rows: 8 rows each.
      {TexturePattern::Stripes, 2, 4, {{10, 0, kRed}, {10, 7, kRed}, {10, 8, kBlue}, {10, 16, kRed}, {10, 31, kBlue}}},
      // 2 x 2 pairs: cells of 16 x 8 pixels.
      {TexturePattern::Checker, 2, 4, {{0, 0, kRed}, {16, 0, kBlue}, {0, 8, kBlue}, {16, 8, kRed}, {63, 31, kRed}}},
      // 4 lines each way, 1 pixel thick, at 0, 16, 32, 48 (x) and 0, 8, 16, 24 (y).
      {TexturePattern::Panels, 4, 4, {{0, 5, kBlue}, {16, 5, kBlue}, {17, 5, kRed}, {5, 8, kBlue}, {5, 9, kRed}}},
  };
  for (const Case& c : cases) {
    TextureDef d = def(c.pattern, 64, 32);
    d.scale = c.scale;
    d.lines = c.lines;
    TexturePixels px = generate_texture(d);
    ASSERT_EQ(px.width, 64);
    ASSERT_EQ(px.height, 32);
    // Four bytes per pixel, with no padding between rows.
    ASSERT_EQ(px.rgba.size(), 64u * 32u * 4u);
    EXPECT_EQ(px.rgba, generate_texture(d).rgba) << to_string(c.pattern);
    // For the checker, pixel (63, 31) lies in cell (63/16, 31/8) = (3, 3); the sum 6 is even, so
    // it is red. For the stripes, row 31 is in band 3, which is odd and so blue.
    for (const Probe& p : c.probes)
      EXPECT_EQ(px.at(p.x, p.y), p.colour) << to_string(c.pattern) << " at " << p.x << "," << p.y;
  }
}

TEST(Texture, NoiseDependsOnItsSeedAndBlendsBetweenTheColours) {
  TextureDef a = def(TexturePattern::Noise, 32, 32), b = a;
  // Only the seed differs from the first definition, so the pixels can differ for no other reason.
  b.seed = 9;
  TexturePixels pa = generate_texture(a), pb = generate_texture(b);
  EXPECT_NE(pa.rgba, pb.rgba);
  EXPECT_EQ(pa.rgba, generate_texture(a).rgba);
  // Started at the opposite ends of the range, so the first pixel replaces both.
  int low = 255, high = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      glm::u8vec4 c = pa.at(x, y);
      // At a blend of t, red is 255 x (1 - t) and blue is 255 x t, so they sum to 255. Rounding
      // each to a byte can shift the sum by one.
      EXPECT_NEAR(c.r + c.b, 255, 1);  // on the line from red to blue
      low = std::min<int>(low, c.r);
      high = std::max<int>(high, c.r);
    }
  EXPECT_GT(high - low, 100) << "the noise spans much of the range";
}

TEST(Texture, EqualParametersShareOnePixelBufferMadeOnFirstUse) {
  // The count covers the whole process, so the test compares against its starting value. No other
  // test here uses a 16 x 16 checker, which would already be in the cache.
  std::size_t before = cached_texture_count();
  Texture a(def(TexturePattern::Checker, 16, 16)), b(def(TexturePattern::Checker, 16, 16));
  EXPECT_EQ(cached_texture_count(), before) << "nothing is made until the pixels are asked for";
  // Compares addresses: equal contents in two buffers would not be enough.
  EXPECT_EQ(&a.pixels(), &b.pixels());
  EXPECT_EQ(cached_texture_count(), before + 1);
  // A default texture yields a single white pixel, so code that reads pixels needs no special case
  // for it.
  EXPECT_EQ(Texture().pixels().rgba, (std::vector<std::uint8_t>{255, 255, 255, 255}));
}

class Skin : public Component {
 public:
  // The member and its field share this name, which also appears in load errors as Skin.Red.
  TextureSet Red;
  static void describe(TypeBuilder<Skin>& t) { t.field("Red", &Skin::Red); }
};

class TextureFiles : public EngineTest {
 protected:
  TextureFiles() {
    register_render_types();
    // Registered after the engine's render types and before any test loads a scene that names it.
    register_type<Skin, Component>("Skin");
  }
  std::string skin(const std::string& red) {
    return R"({"objects": [{"name": "Loader", "components": [{"type": "Skin", "Red": )" + red + "}]}]}";
  }
};

TEST_F(TextureFiles, AColourSetIsAListOfTextureRecords) {
  load(skin(R"([{"pattern": "stripes", "colour": [1, 0, 0, 1], "size": [8, 4]}, {"colour": [0, 1, 0, 1]}, null])"));
  const TextureSet& red = get<Skin>("Loader").Red;
  ASSERT_EQ(red.size(), 3u);
  EXPECT_EQ(red[0].def().pattern, TexturePattern::Stripes);
  EXPECT_EQ(red[0].pixels().width, 8);
  EXPECT_EQ(red[0].pixels().height, 4);
  // The record gives only a colour, and the first pixel shows it unchanged.
  EXPECT_EQ(red[1].pixels().at(0, 0), glm::u8vec4(0, 255, 0, 255));
  // A null entry keeps its place in the list as an empty texture, so later positions do not shift.
  EXPECT_TRUE(red[2].empty());
}

TEST_F(TextureFiles, BadTextureRecordsAreLoadErrorsNamingTheEntryAndField) {
  struct Case {
    const char* texture;
    const char* message;
  };
  const Case cases[] = {
      {R"({"pattern": "zigzag"})", "pattern: expected one of solid"},
      {R"({"colour": [255, 0, 0, 255]})", "colour: each number must be 0 to 1"},
      {R"({"colour": [1, 0, 0]})", "colour: expected 4 numbers in a list"},
      {R"({"size": 0})", "size: expected a whole number 1 to 4096"},
      {R"({"size": [8, 8, 8]})", "size: expected pixels as one number or [width, height]"},
      {R"({"scale": -1})", "scale: expected a number above 0"},
      {R"({"stripes": 3})", "unknown field 'stripes'"},
  };
  for (const Case& c : cases) {
    // A valid empty record goes first, so the bad one is entry 1 counting from 0. This proves that
    // the message gives the position and not just the list.
    std::string error = load_error(skin(std::string("[{}, ") + c.texture + "]"));
    EXPECT_NE(error.find("Loader"), std::string::npos) << error;
    EXPECT_NE(error.find("Skin.Red"), std::string::npos) << error;
    EXPECT_NE(error.find("entry 1"), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace mm::test
