/*
 * Checks how renderers share materials, how one gets a copy of its own, and how the enabled state
 * decides what a frame draws. The fixture loads three renderers, two with equal material records
 * and one that differs in the material's name. Asking for material() gives a renderer its private
 * copy, shared_material() shows what it uses now, and set_material() returns it to sharing. The
 * last test adds a render system and reads the draw list of the null backend after each change.
 */
#include "engine/render/renderer.hpp"

#include "engine/render/render.hpp"
#include "engine/render/render_system.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

Texture tex(TexturePattern p, glm::vec4 colour) {
  TextureDef d;
  d.pattern = p;
  d.colour = colour;
  return Texture(d);
}

class RendererTest : public EngineTest {
 protected:
  RendererTest() {
    register_render_types();
    load(R"({"objects": [
      {"name": "Door", "components": [{"type": "Renderer", "mesh": {"shape": "box", "size": [1, 2, 0.1]},
        "material": {"name": "Body", "colour": [1, 0, 0, 1], "texture": {"pattern": "panels", "lines": 2}}}]},
      {"name": "Hood", "components": [{"type": "Renderer", "mesh": {"shape": "box", "size": [1, 0.1, 1]},
        "material": {"name": "Body", "colour": [1, 0, 0, 1], "texture": {"pattern": "panels", "lines": 2}}}]},
      {"name": "Wheel", "components": [{"type": "Renderer", "mesh": {"shape": "cylinder", "size": [0.6, 0.3]},
        "material": {"name": "Tyre", "colour": [1, 0, 0, 1], "texture": {"pattern": "panels", "lines": 2}}}]}
    ]})");
    // These pointers belong to the loaded scene and are good only while it stays loaded.
    door = &get<Renderer>("Door");
    hood = &get<Renderer>("Hood");
    wheel = &get<Renderer>("Wheel");
  }
  Renderer *door, *hood, *wheel;
};

TEST_F(RendererTest, EqualMaterialRecordsShareOneInstanceAndNamesKeepThemApart) {
  EXPECT_EQ(door->shared_material(), hood->shared_material());
  // The two records have the same colour and texture, so the name alone keeps them apart.
  EXPECT_NE(door->shared_material(), wheel->shared_material());
  EXPECT_EQ(door->shared_material()->main_texture.def().lines, 2);
}

TEST_F(RendererTest, PaintingTheOwnMaterialLeavesTheSharedOneAndItsOtherRenderersUnchanged) {
  std::shared_ptr<Material> shared = hood->shared_material();
  // A copy by value. Comparing the pointer alone would not show a change made inside the shared
  // material.
  Material before = *shared;
  Texture turquoise = tex(TexturePattern::Stripes, {0, 0.8f, 0.8f, 1});

  // The first call makes the copy, so this write already lands in the door's own material.
  door->material().main_texture = turquoise;
  Material& own = door->material();  // the second access is the same copy
  own.colour = {0.5f, 0.5f, 0.5f, 1};

  EXPECT_TRUE(door->has_own_material());
  EXPECT_NE(door->shared_material(), shared);
  EXPECT_EQ(door->shared_material()->main_texture, turquoise);
  EXPECT_EQ(door->shared_material()->colour, glm::vec4(0.5f, 0.5f, 0.5f, 1));
  // Compares the contents, whereas the next check compares which instance the hood holds.
  EXPECT_EQ(*shared, before);
  EXPECT_EQ(hood->shared_material(), shared);
  EXPECT_FALSE(hood->has_own_material());
}

TEST_F(RendererTest, SetMaterialSharesAgainAndNullMeansTheDefault) {
  // Gives the door its own copy first, so that the call below has something to drop.
  door->material().colour = {0, 0, 1, 1};
  door->set_material(wheel->shared_material());
  EXPECT_EQ(door->shared_material(), wheel->shared_material());
  EXPECT_FALSE(door->has_own_material());
  door->set_material(nullptr);
  // The door gets a usable material equal to a default one, not a null pointer.
  EXPECT_EQ(*door->shared_material(), Material{});
}

TEST_F(RendererTest, TheEnabledPropertyRunsTheHooksSoTheFrameLeavesTheRendererOut) {
  // The system joins after the scene was loaded, and the first frame must still draw the renderers
  // that already exist.
  auto& system = engine.add_system(std::make_unique<RenderSystem>());
  auto* backend = system.backend_as<NullRenderBackend>();
  frames(1);
  EXPECT_EQ(backend->last_frame().draws, (std::vector<std::string>{"Door", "Hood", "Wheel"}));

  const FieldInfo* enabled = door->type()->find_field("enabled");
  ASSERT_NE(enabled, nullptr);
  // Writes the value through the type's field description, the way loaded data arrives, and not
  // through set_enabled(). Both routes have to take the renderer out of the draw list.
  enabled->read(static_cast<Component*>(door), false, ResolveContext{});
  hood->object().set_active(false);
  frames(1);
  EXPECT_EQ(backend->last_frame().draws, (std::vector<std::string>{"Wheel"}));
  door->set_enabled(true);
  frames(1);
  // The door returns at the end of the list, so the order follows when a renderer was enabled and
  // not its place in the scene. The hood's object is still inactive.
  EXPECT_EQ(backend->last_frame().draws, (std::vector<std::string>{"Wheel", "Door"}));
}

}  // namespace
}  // namespace mm::test
