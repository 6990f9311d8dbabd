#include <gtest/gtest.h>

#include "platform_fixture.hpp"

namespace mm::test {
namespace {

// A camera 6 m behind the origin looking along +Z; two green particles 1.5 m left and right
// of its axis, the right one behind a red box 2 m in front of the camera.
const char* kParticles = R"({"objects": [
  {"name": "Camera", "position": [0, 1, -6], "components": [{"type": "Camera"}]},
  {"name": "Sun", "components": [{"type": "Light", "ambient": [1, 1, 1], "intensity": 0}]},
  {"name": "Left", "position": [-1.5, 1, 0], "components": [{"type": "ParticleEmitter", "burst": 1, "rate": 0,
    "lifetime": [9, 9], "speed": [0, 0], "start_size": 1.5, "end_size": 1.5, "additive": false,
    "start_colour": [0, 1, 0, 1], "end_colour": [0, 1, 0, 1]}]},
  {"name": "Right", "position": [1.5, 1, 0], "components": [{"type": "ParticleEmitter", "burst": 1, "rate": 0,
    "lifetime": [9, 9], "speed": [0, 0], "start_size": 1.5, "end_size": 1.5, "additive": false,
    "start_colour": [0, 1, 0, 1], "end_colour": [0, 1, 0, 1]}]},
  {"name": "Wall", "position": [1.5, 1, -2], "components": [{"type": "Renderer", "mesh": {"shape": "box", "size": [1.5, 1.5, 0.2]},
    "material": {"name": "Red", "colour": [1, 0, 0, 1]}}]}
]})";

// The main camera looks at empty sky; a map camera 50 m above a blue box looks straight down
// into the texture "Map", which one corner image shows; the other corner names no texture.
const char* kMinimap = R"({"objects": [
  {"name": "Camera", "components": [{"type": "Camera"}]},
  {"name": "Sun", "components": [{"type": "Light", "ambient": [1, 1, 1], "intensity": 0}]},
  {"name": "Ground", "position": [100, 0, 0], "components": [{"type": "Renderer", "mesh": {"shape": "box", "size": [20, 1, 20]},
    "material": {"name": "Blue", "colour": [0, 0, 1, 1]}}]},
  {"name": "MapCamera", "position": [100, 50, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera",
    "target": "Map", "target_size": [64, 64], "orthographic_size": 5, "depth": 10, "clear_colour": [1, 1, 1, 1]}]},
  {"name": "Canvas", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}],
   "children": [
    {"name": "Map", "components": [
      {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [160, 160]},
      {"type": "Image", "picture": "Map"}]},
    {"name": "Unknown", "components": [
      {"type": "UIRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "size": [160, 160]},
      {"type": "Image", "picture": "Nothing", "color": [1, 1, 0, 1]}]}
  ]}
]})";

constexpr glm::ivec3 kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};
constexpr glm::ivec3 kSky{115, 158, 204};

class ParticleScreenshotTest : public PlatformTest {};

TEST_F(ParticleScreenshotTest, ParticlesShowTheirColourAndHideBehindNearerSurfaces) {
  load(kParticles);
  Picture p = shot();
  // 1.5 m off the axis at 6 m, with a 60 degree view over 16:9: 0.12 of the width from centre.
  EXPECT_TRUE(near_colour(p.at(0.378f, 0.5f), kGreen)) << "the free particle";
  EXPECT_TRUE(near_colour(p.at(0.622f, 0.5f), kRed)) << "the box in front of the other";
  EXPECT_TRUE(near_colour(p.at(0.378f, 0.35f), kSky)) << "above the particle's round spot";
}

TEST_F(ParticleScreenshotTest, ATargetCamerasPictureAppearsInTheImageThatNamesIt) {
  load(kMinimap);
  Picture p = shot();
  EXPECT_TRUE(near_colour(p.at(0.5f, 0.5f), kSky)) << "the screen still shows the main camera";
  EXPECT_TRUE(near_colour(p.at(0.05f, 0.95f), kBlue)) << "the map image shows the box from above";
  EXPECT_TRUE(near_colour(p.at(0.95f, 0.95f), kYellow)) << "an unknown picture is the plain colour";
}

}  // namespace
}  // namespace mm::test
