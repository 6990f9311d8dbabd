#include "engine/platform/ui_fonts.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <imgui.h>

namespace mm {
namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// An ImGui context of its own with no renderer backend: the atlas is built on the CPU only.
class UiFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
  }
  void TearDown() override {
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(previous_);
  }
  static bool has(const std::vector<int>& sizes, int px) {
    return std::find(sizes.begin(), sizes.end(), px) != sizes.end();
  }

  ImGuiContext* previous_ = nullptr;
  ImGuiContext* context_ = nullptr;
};

TEST_F(UiFontsTest, ASizeFirstAskedForIsBakedBeforeTheNextFrame) {
  UiFonts fonts(kDejaVu, 20);
  ASSERT_EQ(fonts.error(), "");
  EXPECT_EQ(fonts.baked(), std::vector<int>{20});
  // This frame draws the 96 px title and a 30 px label with what there is.
  EXPECT_EQ(fonts.font(96.0f)->FontSize, 20.0f);
  fonts.font(30.4f);
  EXPECT_TRUE(fonts.prepare());
  EXPECT_EQ(fonts.baked(), (std::vector<int>{20, 30, 96}));
  EXPECT_EQ(fonts.font(96.0f)->FontSize, 96.0f) << "the next frame has it at its own size";
  EXPECT_EQ(fonts.font(29.6f)->FontSize, 30.0f) << "whole pixels";
  EXPECT_FALSE(fonts.prepare()) << "nothing new: no rebuild";
  EXPECT_TRUE(ImGui::GetIO().Fonts->Build()) << "the atlas builds";
}

TEST_F(UiFontsTest, TheNearestBakedSizeStandsInByRatio) {
  UiFonts fonts(kDejaVu, 20);
  fonts.font(40.0f);
  fonts.prepare();
  struct Case {
    float asked;
    float drawn_with;
  };
  // 28 is 1.4 x 20 and 1.43 x smaller than 40: the nearer by ratio is 20.
  const Case cases[] = {{10, 20}, {28, 20}, {29, 40}, {100, 40}, {1000, 40}};
  for (const Case& c : cases) EXPECT_EQ(fonts.font(c.asked)->FontSize, c.drawn_with) << c.asked;
}

TEST_F(UiFontsTest, ManySizesOverTimeKeepTheAtlasBoundedAndTheLastFramesSizes) {
  UiFonts fonts(kDejaVu, 20);
  // A window dragged bigger and bigger: every frame its texts ask for new sizes.
  for (int frame = 0; frame < 40; ++frame) {
    fonts.font(float(30 + frame));
    fonts.font(float(100 + 2 * frame));
    fonts.prepare();
    EXPECT_LE(fonts.baked().size(), UiFonts::kMaxSizes) << "frame " << frame;
    EXPECT_TRUE(has(fonts.baked(), 30 + frame) && has(fonts.baked(), 100 + 2 * frame)) << "frame " << frame;
  }
  EXPECT_EQ(fonts.font(1000.0f)->FontSize, fonts.font(float(UiFonts::kMaxPixels))->FontSize);
}

TEST_F(UiFontsTest, AMissingFaceSaysWhyAndFallsBackToTheBuiltInFont) {
  UiFonts fonts("/nonexistent/Face.ttf", 24);
  EXPECT_NE(fonts.error().find("/nonexistent/Face.ttf"), std::string::npos) << fonts.error();
  fonts.font(48.0f);
  fonts.prepare();
  EXPECT_EQ(fonts.font(48.0f)->FontSize, 48.0f);
  EXPECT_TRUE(ImGui::GetIO().Fonts->Build());
}

}  // namespace
}  // namespace mm
