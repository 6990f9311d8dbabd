/*
 * Checks how CameraBlend carries the shown pose from one camera to the next, and which way
 * view_matrix points its axes. The blend cases load two cameras and feed hand-made views to one
 * CameraBlend, with elapsed seconds, so no window or drawn frame is involved. The order of the
 * updates matters, because the blend starts from the pose last shown.
 */
#include "engine/platform/gl_backend.hpp"

#include <gtest/gtest.h>

#include "engine/core/scene_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

class CameraBlendTest : public EngineTest {
 protected:
  CameraBlendTest() {
    // The types are registered before the load, since the scene text names the Camera component.
    register_render_types();
    load(R"({"objects": [
      {"name": "Near", "position": [0, 0, 0], "components": [{"type": "Camera", "field_of_view": 40}]},
      {"name": "Far", "position": [10, 0, 0], "rotation": [0, 90, 0],
       "components": [{"type": "Camera", "field_of_view": 80, "blend_time": 2}]}]})");
  }
  CameraView view(const char* name) {
    FrameView f;
    SceneObject* o = engine.scene()->find(name);
    f.camera.camera = o->get_component<Camera>();
    f.camera.position = o->position();
    f.camera.field_of_view = f.camera.camera->field_of_view;
    return f.camera;
  }
};

TEST_F(CameraBlendTest, MovesFromTheShownPoseToANewCameraOverItsBlendTime) {
  CameraBlend blend;
  blend.update(view("Near"), 0.0);
  // The 0.5 s passed with the takeover frame does not count toward the blend, which still shows
  // the old pose. The next 1.0 s is half of the 2 s blend time, giving x = 5 and a field of view
  // of (40 + 80) / 2 = 60.
  ViewPose start = blend.update(view("Far"), 0.5);  // the frame it takes over
  EXPECT_EQ(start.position, glm::vec3(0));
  EXPECT_FLOAT_EQ(start.field_of_view, 40.0f);
  ViewPose half = blend.update(view("Far"), 1.0);
  EXPECT_NEAR(half.position.x, 5.0f, 1e-4f);
  EXPECT_NEAR(half.field_of_view, 60.0f, 1e-3f);
  EXPECT_TRUE(blend.blending());
  ViewPose end = blend.update(view("Far"), 1.0);
  EXPECT_FALSE(blend.blending());
  EXPECT_EQ(end.position, glm::vec3(10, 0, 0));
  // A yaw of 90 degrees turns the forward axis +z to +x.
  EXPECT_NEAR(glm::dot(end.rotation * glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)), 1.0f, 1e-4f);
}

TEST_F(CameraBlendTest, CutsWhenTheNewCameraHasNoBlendTimeOrIsTheFirst) {
  CameraBlend blend;
  // This camera asks for a 2 s blend, but there is no earlier pose to leave from, so it is shown
  // at once.
  EXPECT_EQ(blend.update(view("Far"), 0.0).position, glm::vec3(10, 0, 0));  // first camera
  EXPECT_FALSE(blend.blending());
  EXPECT_EQ(blend.update(view("Near"), 0.1).position, glm::vec3(0));  // blend_time 0
  EXPECT_FALSE(blend.blending());
}

TEST(ViewMatrix, PutsWhatIsAheadOnMinusZAndWhatIsRightOnPlusX) {
  ViewPose pose{{1, 2, 3}, quat_from_euler_degrees({0, 90, 0}), 60};
  // With this yaw forward is world +x and right is world -z, so the two points are (6, 2, 3) and
  // (1, 2, 1). Forward is +z in a pose but -z in view space, so the matrix must flip that axis as
  // well as undo the pose.
  glm::vec3 forward = pose.rotation * glm::vec3(0, 0, 1), right = pose.rotation * glm::vec3(1, 0, 0);
  glm::mat4 v = view_matrix(pose);
  glm::vec4 ahead = v * glm::vec4(pose.position + forward * 5.0f, 1);
  glm::vec4 side = v * glm::vec4(pose.position + right * 2.0f, 1);
  EXPECT_NEAR(ahead.z, -5.0f, 1e-4f);
  EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
  EXPECT_NEAR(side.x, 2.0f, 1e-4f);
}

}  // namespace
}  // namespace mm::test
