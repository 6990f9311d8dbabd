/*
 * Loads scenes holding a PaintSet and checks which renderers end up with which texture. The
 * fixture writes a scene in which three renderers have identical material records, two under the
 * object with the PaintSet and one outside it. Textures pair with renderer paths by position in
 * their lists, so the tests look at each renderer's colour after loading, at the untouched
 * outsider, and at lists or paths that do not fit.
 */
#include "engine/render/paint_set.hpp"

#include "engine/render/render.hpp"
#include "engine/render/renderer.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

class PaintSetTest : public EngineTest {
 protected:
  // Scenes name their component types by string, so the types are registered before any test loads
  // one.
  PaintSetTest() { register_render_types(); }
  static std::string figure(const char* paint) {
    // The argument is a whole component record, placed in the list of the parent object. The
    // parent comes before the children whose renderers it names by path.
    return std::string(R"({"objects": [{"name": "Figure", "components": [)") + paint + R"(],
      "children": [
        {"name": "Head", "components": [{"type": "Renderer", "mesh": {"shape": "box", "size": [1, 1, 1]},
          "material": {"name": "Paint", "texture": {"pattern": "solid", "colour": [1, 1, 1, 1]}}}]},
        {"name": "Chest", "components": [{"type": "Renderer", "mesh": {"shape": "box", "size": [1, 1, 1]},
          "material": {"name": "Paint", "texture": {"pattern": "solid", "colour": [1, 1, 1, 1]}}}]}]},
      {"name": "Other", "components": [{"type": "Renderer", "mesh": {"shape": "box", "size": [1, 1, 1]},
          "material": {"name": "Paint", "texture": {"pattern": "solid", "colour": [1, 1, 1, 1]}}}]}]})";
  }
  // Reads the definition of the texture, not its pixels, so no image has to be generated.
  glm::vec4 colour_of(const char* path) { return get<Renderer>(path).shared_material()->main_texture.def().colour; }
};

TEST_F(PaintSetTest, EachRendererGetsItsTextureAndRenderersSharingTheMaterialKeepTheirs) {
  load(figure(R"({"type": "PaintSet", "renderers": ["Figure/Head", "Figure/Chest"],
      "textures": [{"pattern": "solid", "colour": [1, 0, 0, 1]}, {"pattern": "stripes", "colour": [0, 0, 1, 1]}]})"));
  EXPECT_EQ(colour_of("Figure/Head"), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(colour_of("Figure/Chest"), glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(get<Renderer>("Figure/Chest").shared_material()->main_texture.def().pattern, TexturePattern::Stripes);
  EXPECT_EQ(colour_of("Other"), glm::vec4(1, 1, 1, 1)) << "the shared material is not painted";
}

TEST_F(PaintSetTest, ShortTextureListPaintsWhatItHasAndWarnsWithTheObject) {
  load(figure(R"({"type": "PaintSet", "renderers": ["Figure/Head", "Figure/Chest"],
      "textures": [{"pattern": "solid", "colour": [0, 1, 0, 1]}]})"));
  EXPECT_EQ(colour_of("Figure/Head"), glm::vec4(0, 1, 0, 1));
  // The second renderer has no texture at its position and keeps the white of its record.
  EXPECT_EQ(colour_of("Figure/Chest"), glm::vec4(1, 1, 1, 1));
  Lines warnings = log_lines(engine.log(), LogLevel::Warning);
  // A fatal check, because the next line reads the first entry.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("PaintSet on 'Figure': 2 renderers but 1 textures"), std::string::npos) << warnings[0];
}

TEST_F(PaintSetTest, ARendererPathThatNamesNothingIsALoadError) {
  // The misspelt path is the only fault: an empty texture list by itself would at most be a short
  // one.
  std::string error = load_error(figure(R"({"type": "PaintSet", "renderers": ["Figure/Hed"], "textures": []})"));
  EXPECT_NE(error.find("Figure/Hed"), std::string::npos) << error;
}

}  // namespace
}  // namespace mm::test
