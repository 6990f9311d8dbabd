/*
 * Tests which camera of a scene is current and what a gathered frame takes from that camera and
 * the light. The fixture loads one small scene from JSON, and the tests change its objects through
 * paths and then ask Camera::current or RenderSystem::gather for the result. The last test loads
 * faulty scenes of its own and reads the error text.
 */
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"

#include "engine/render/render.hpp"
#include "engine/render/render_system.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

// Three cameras start in different states: one live, one on an inactive object, and one with
// greater depth whose component is disabled. Object and component switches can therefore be tested
// separately.
class CameraTest : public EngineTest {
 protected:
  CameraTest() {
    // Comes before load, which needs the Camera and Light types to be known.
    register_render_types();
    load(R"({"objects": [
      {"name": "ThirdPersonCamera", "components": [{"type": "Camera"}]},
      {"name": "VehicleCamera", "active": false, "components": [{"type": "Camera"}]},
      {"name": "Overview", "components": [{"type": "Camera", "depth": 5, "enabled": false}]},
      {"name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "intensity": 0.8, "fog_density": 0.01}]}
    ]})");
  }
  std::string current() {
    Camera* c = Camera::current(*engine.scene());
    return c ? c->object().path() : "none";
  }
  // Dereferences the lookup unchecked, so the path must exist in the scene.
  SceneObject& object(const char* path) { return *engine.scene()->find_path(path); }
};

// The greatest depth wins among live cameras, and at equal depth the one that went live last.
TEST_F(CameraTest, TheCurrentCameraFollowsEnablingDisablingAndDepth) {
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* current;
  };
  const Step steps[] = {
      {"only one is live", [] {}, "ThirdPersonCamera"},
      {"an equal camera shown later takes over", [this] { object("VehicleCamera").set_active(true); }, "VehicleCamera"},
      {"a deeper camera wins", [this] { get<Camera>("Overview").set_enabled(true); }, "Overview"},
      {"its object hidden, the next one renders", [this] { object("Overview").set_active(false); }, "VehicleCamera"},
      {"the vehicle camera disabled", [this] { get<Camera>("VehicleCamera").set_enabled(false); }, "ThirdPersonCamera"},
      {"a re-enabled camera is the newest", [this] { get<Camera>("VehicleCamera").set_enabled(true); },
       "VehicleCamera"},
      {"a depth change counts at once", [this] { get<Camera>("ThirdPersonCamera").depth = 1; }, "ThirdPersonCamera"},
      {"none live",
       [this] {
         object("ThirdPersonCamera").set_active(false);
         object("VehicleCamera").set_active(false);
       },
       "none"},
  };
  // Steps build on each other: each starts from the state the previous one left, so reordering or
  // removing one changes the expected names after it.
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(current(), s.current) << s.what;
  }
}

TEST_F(CameraTest, AFrameCarriesTheCurrentCameraAndTheLight) {
  auto& system = engine.add_system(std::make_unique<RenderSystem>());
  object("ThirdPersonCamera").set_position({0, 2, -5});
  FrameView frame;
  RenderSystem::gather(*engine.scene(), frame);
  EXPECT_EQ(frame.camera.camera, &get<Camera>("ThirdPersonCamera"));
  EXPECT_EQ(frame.camera.position, glm::vec3(0, 2, -5));
  // The camera stands at z = -5 facing +Z, so the point at z = 5 lies 10 units ahead and gets view
  // z = -10.
  glm::vec4 ahead = frame.camera.view * glm::vec4(0, 2, 5, 1);
  EXPECT_NEAR(ahead.z, -10.0f, 1e-4f) << "what the camera faces is in front of it (-Z in view space)";
  EXPECT_NEAR(frame.light.direction.y, -1.0f, 1e-5f) << "a sun pitched 90 degrees shines straight down";
  EXPECT_FLOAT_EQ(frame.light.intensity, 0.8f);
  EXPECT_FLOAT_EQ(frame.light.fog_density, 0.01f);
  frames(2);
  EXPECT_EQ(system.backend_as<NullRenderBackend>()->frame_count(), 2u);
  EXPECT_EQ(system.backend_as<NullRenderBackend>()->last_frame().camera, "ThirdPersonCamera");
}

TEST_F(CameraTest, BadCameraValuesAreLoadErrors) {
  // Each string is spliced into an otherwise plain camera, so a load error can come only from that
  // one field. The message has to name the object and state the rule with "must".
  for (const char* fields : {R"("near": 0)", R"("far": 0.1)", R"("field_of_view": 180)"}) {
    std::string error = load_error(std::string(R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", )") +
                                   fields + "}]}]}");
    EXPECT_NE(error.find("Cam"), std::string::npos) << error;
    EXPECT_NE(error.find("must"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace mm::test
