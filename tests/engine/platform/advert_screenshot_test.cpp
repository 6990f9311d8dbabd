// The full-screen house advert is drawn over everything while it takes the input.
#include <gtest/gtest.h>

#include "engine/kits/ads/house_ads.hpp"
#include "platform_fixture.hpp"

namespace mm::test {
namespace {

// A red box in front of the camera and an orange button in the top-right corner, where the
// advert's close button goes.
const char* kScene = R"({"objects": [
  {"name": "Camera", "position": [0, 1, -6], "components": [{"type": "Camera"}]},
  {"name": "Sun", "components": [{"type": "Light", "ambient": [0.3, 0.3, 0.3]}]},
  {"name": "Red", "position": [0, 1, 0], "components": [{"type": "Renderer", "mesh": {"shape": "box", "size": [1, 1, 1]},
    "material": {"name": "Red", "colour": [1, 0, 0, 1]}}]},
  {"name": "Button", "components": [
    {"type": "UIRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [400, 160]},
    {"type": "Image", "color": [1, 0.5, 0, 1]}, {"type": "Button"}]}
]})";

constexpr glm::ivec3 kRed{255, 0, 0}, kOrange{255, 128, 0};
constexpr glm::ivec3 kBackdrop{10, 15, 31};  // HouseAds' backdrop, 0.04 0.06 0.12
constexpr glm::ivec3 kTitle{255, 209, 51};   // its title ink, 1 0.82 0.2

class AdvertScreenshot : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    if (IsSkipped()) return;
    ads = &engine.add_system(std::make_unique<HouseAds>());
    load(kScene);
  }
  // Pixels near `colour` inside a part of the picture given in fractions from the top-left.
  static int count(const Picture& p, glm::vec2 from, glm::vec2 to, glm::ivec3 colour, int tolerance = 40) {
    int n = 0;
    for (int y = int(from.y * p.height); y < int(to.y * p.height); ++y)
      for (int x = int(from.x * p.width); x < int(to.x * p.width); ++x) n += near_colour(p.at(x, y), colour, tolerance);
    return n;
  }
  HouseAds* ads = nullptr;
};

TEST_F(AdvertScreenshot, CoversTheGameWithTheGamesOwnAdvertAndItsCountdownThenItsCloseButton) {
  Picture before = shot();
  ASSERT_TRUE(near_colour(before.at(0.5f, 0.5f), kRed));
  ASSERT_TRUE(near_colour(before.at(0.95f, 0.05f), kOrange));

  ads->request(AdRequest::ShowVideo);
  Picture counting = shot();
  EXPECT_TRUE(near_colour(counting.at(0.02f, 0.5f), kBackdrop, 12)) << "the backdrop at the left edge";
  EXPECT_EQ(count(counting, {0.4f, 0.4f}, {0.6f, 0.6f}, kRed), 0) << "the game does not show through";
  EXPECT_EQ(count(counting, {0.8f, 0.0f}, {1.0f, 0.2f}, kOrange), 0) << "nor its buttons";
  EXPECT_GT(count(counting, {0.12f, 0.26f}, {0.88f, 0.44f}, kTitle), 200) << "the title is drawn";
  // The countdown's pill and its white text in the top-right corner; no close button yet.
  EXPECT_GT(count(counting, {0.8f, 0.0f}, {1.0f, 0.1f}, {235, 240, 255}, 30), 20) << "countdown text";

  ads->advance(HouseAds::kCloseDelay);
  Picture closable = shot();
  ScreenRect box = HouseAds::close_box({float(kWidth), float(kHeight)});
  glm::vec2 from{box.min.x / kWidth, 1.0f - box.max.y / kHeight}, to{box.max.x / kWidth, 1.0f - box.min.y / kHeight};
  int light = count(closable, from, to, {242, 242, 242}, 20);
  EXPECT_GT(light, int(0.3f * box.size().x * box.size().y)) << "the close button fills much of its box";
  EXPECT_GT(count(closable, from, to, {26, 26, 38}, 30), 5) << "with a dark X on it";

  ads->dismiss();
  Picture after = shot();
  EXPECT_TRUE(near_colour(after.at(0.5f, 0.5f), kRed));
  EXPECT_TRUE(near_colour(after.at(0.95f, 0.05f), kOrange));
}

}  // namespace
}  // namespace mm::test
