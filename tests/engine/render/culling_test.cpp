// What each camera is handed to draw: the renderers whose world bounds touch its frustum.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/render.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/renderer.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

// The main camera stands at the origin looking along +Z: 60 degrees high, so at 16:9 it sees
// about 10.3 m either side at 10 m ahead, and 5.8 m at 1:1. The minimap looks straight down
// from 50 m over a 24 x 24 m square.
class CullingTest : public EngineTest {
 protected:
  CullingTest() {
    register_render_types();
    load(R"({"objects": [
      {"name": "Eye", "components": [{"type": "Camera", "field_of_view": 60, "near": 0.3, "far": 100}]},
      {"name": "Map", "position": [0, 50, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera",
        "target": "MiniMap", "target_size": [256, 256], "orthographic_size": 12, "near": 1, "far": 100}]},
      {"name": "Ahead", "position": [0, 0, 10], "components": [)" +
         box(1, 1, 1) + R"(]},
      {"name": "Behind", "position": [0, 0, -10], "components": [)" +
         box(1, 1, 1) + R"(]},
      {"name": "Left", "position": [20, 0, 10], "components": [)" +
         box(1, 1, 1) + R"(]},
      {"name": "Right", "position": [-20, 0, 10], "components": [)" +
         box(1, 1, 1) + R"(]},
      {"name": "Above", "position": [0, 20, 10], "components": [)" +
         box(1, 1, 1) + R"(]},
      {"name": "BeyondFar", "position": [0, 0, 150], "components": [)" +
         box(1, 1, 1) + R"(]},
      {"name": "Straddling", "position": [11.5, 0, 10], "components": [)" +
         box(4, 1, 1) + R"(]},
      {"name": "Turned", "position": [15, 0, 10], "rotation": [0, 90, 0], "components": [)" +
         box(0.2, 0.2, 20) + R"(]},
      {"name": "Wide", "position": [8, 0, 10], "components": [)" +
         box(1, 1, 1) + R"(]},
      {"name": "Down the road", "position": [0, 0, 40], "components": [)" +
         box(1, 1, 1) + R"(]},
      {"name": "Ground", "components": [{"type": "Renderer", "mesh": {"shape": "plane", "size": [600, 600]}}]}
    ]})");
  }
  static std::string box(float x, float y, float z) {
    return R"({"type": "Renderer", "mesh": {"shape": "box", "size": [)" + std::to_string(x) + ", " + std::to_string(y) +
           ", " + std::to_string(z) + "]}}";
  }
  static std::vector<std::string> names(const FrameView& f, const CameraView& v) {
    std::vector<std::string> out;
    for (std::uint32_t i : v.visible) out.push_back(f.draws.at(i).renderer->object().name());
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
};

TEST_F(CullingTest, TheCameraGetsWhatItsFrustumTouchesAtTheScreensShape) {
  struct Case {
    float aspect;
    std::vector<std::string> seen;
  };
  // Behind, off to the sides, above and past the far plane are left out; a box whose centre is
  // outside but whose side reaches in stays, and so does a long box turned across the view.
  const Case cases[] = {
      {16.0f / 9.0f, {"Ahead", "Down the road", "Ground", "Straddling", "Turned", "Wide"}},
      {1.0f, {"Ahead", "Down the road", "Ground", "Turned"}},  // Wide and Straddling fall outside
  };
  for (const Case& c : cases) {
    FrameView f;
    RenderSystem::gather(*engine.scene(), f, c.aspect);
    ASSERT_EQ(f.draws.size(), 11u);
    EXPECT_EQ(names(f, f.camera), sorted(c.seen)) << "aspect " << c.aspect;
  }
}

TEST_F(CullingTest, TheMinimapGetsOnlyWhatIsWithinItsSquareWhereverTheCameraLooks) {
  FrameView f;
  RenderSystem::gather(*engine.scene(), f);
  ASSERT_EQ(f.target_views.size(), 1u);
  // Down the road (40 m) and the sides (20 m) are beyond its 12 m; Behind and Above are in
  // its square although the main camera leaves them out.
  EXPECT_EQ(names(f, f.target_views[0]),
            sorted({"Above", "Ahead", "Behind", "Ground", "Straddling", "Turned", "Wide"}));
}

TEST_F(CullingTest, TheRenderStepHandsTheBackendTheCulledFrameAndFollowsTheCamera) {
  auto& system = engine.add_system(std::make_unique<RenderSystem>());
  auto* backend = system.backend_as<NullRenderBackend>();
  frames(1);
  EXPECT_EQ(backend->last_frame().draws.size(), 11u);
  EXPECT_EQ(sorted(backend->last_frame().visible),
            sorted({"Ahead", "Down the road", "Ground", "Straddling", "Turned", "Wide"}));

  engine.scene()->find_path("Eye")->set_rotation(glm::quat(glm::radians(glm::vec3(0, 180, 0))));  // now facing Behind
  frames(1);
  EXPECT_EQ(sorted(backend->last_frame().visible), sorted({"Behind", "Ground"}));
}

}  // namespace
}  // namespace mm::test
