/*
 * Checks that images and sliders keep their values within limits, whether a value comes from a
 * JSON scene, a setter or the type registry, and that bad settings make a load fail with a useful
 * message. The fixture only registers the types, so a test loads the small scene it needs and then
 * reads the widgets back.
 */
#include "engine/ui/ui_system.hpp"

#include <cmath>

#include "test_support.hpp"

namespace mm::test {
namespace {

class Widgets : public EngineTest {
 protected:
  Widgets() { register_ui_types(); }

  // Sets a field the way the scenario runner's `set` does: through the registry.
  void set_field(Component& c, const std::string& field, const nlohmann::json& v) {
    const FieldInfo* f = c.type()->find_field(field);
    // A failed assert leaves only this helper; the calling test goes on.
    ASSERT_NE(f, nullptr) << field;
    f->read(&c, v, ResolveContext{});
  }
  nlohmann::json get_field(const Component& c, const std::string& field) {
    return c.type()->find_field(field)->write(&c);
  }
};

TEST_F(Widgets, ImageFillStaysWithinZeroAndOneFromCodeFilesAndTheRunner) {
  load(R"({"objects": [
    {"name": "Over", "components": [{"type": "Image", "fill": 1.5}]},
    {"name": "Under", "components": [{"type": "Image", "fill": -0.25}]},
    {"name": "Half", "components": [{"type": "Image", "fill": 0.5}]}]})");
  EXPECT_FLOAT_EQ(get<Image>("Over").fill(), 1.0f);
  EXPECT_FLOAT_EQ(get<Image>("Under").fill(), 0.0f);
  EXPECT_FLOAT_EQ(get<Image>("Half").fill(), 0.5f);

  Image& bar = get<Image>("Half");
  // NaN has its own row because it compares false with both ends of the range, so a plain pair of
  // comparisons would let it through. Here it has to become 0.
  const std::pair<float, float> by_code[] = {{0.75f, 0.75f}, {-2.0f, 0.0f}, {7.0f, 1.0f}, {NAN, 0.0f}};
  for (auto [set, expected] : by_code) {
    bar.set_fill(set);
    EXPECT_FLOAT_EQ(bar.fill(), expected) << set;
  }
  // A drain past empty, as an aiming enemy does frame by frame, stops at exactly 0.
  bar.set_fill(0.01f);
  bar.set_fill(bar.fill() - 0.02f);
  EXPECT_EQ(bar.fill(), 0.0f);
  // Writing by field name must meet the same limits as the setter, so 3 reads back as 1.
  set_field(bar, "fill", 3);
  EXPECT_EQ(get_field(bar, "fill"), 1.0);
}

TEST_F(Widgets, SliderValueStaysWithinItsRangeWhateverChangesFirst) {
  load(R"({"objects": [
    {"name": "Health", "components": [{"type": "Slider", "minValue": 0, "maxValue": 100, "value": 250}]},
    {"name": "Reversed", "components": [{"type": "Slider", "minValue": 10, "maxValue": -10, "value": -50}]},
    {"name": "Whole", "components": [{"type": "Slider", "maxValue": 10, "value": 3.6, "wholeNumbers": true}]}]})");
  EXPECT_FLOAT_EQ(get<Slider>("Health").value(), 100.0f);
  // The ends are given as 10 and -10, so -50 stops at -10, the lower end, although that one is
  // called maxValue.
  EXPECT_FLOAT_EQ(get<Slider>("Reversed").value(), -10.0f);
  EXPECT_FLOAT_EQ(get<Slider>("Whole").value(), 4.0f);

  Slider& s = get<Slider>("Health");
  // Moving a bound moves the value with it: 80 falls to 60 under the new maximum, and later 0
  // rises to 5 with the new minimum.
  s.set_value(80);
  s.set_max_value(60);  // an enemy's maximum health set below its current value
  EXPECT_FLOAT_EQ(s.value(), 60.0f);
  s.set_value(-20);  // a health gone negative shows as the minimum
  EXPECT_FLOAT_EQ(s.value(), 0.0f);
  s.set_min_value(5);
  EXPECT_FLOAT_EQ(s.value(), 5.0f);
  set_field(s, "value", 1000);
  EXPECT_EQ(get_field(s, "value"), 60.0);
}

TEST_F(Widgets, AnOverridePictureShowsUntilItIsClearedAndCanBeSetFromFiles) {
  load(
      R"({"objects": [{"name": "Shop", "components": [{"type": "Image", "picture": "frame", "overridePicture": "bus"}]}]})");
  Image& img = get<Image>("Shop");
  EXPECT_EQ(img.shown_picture(), "bus");
  // Clearing uncovers the scene's own picture, which the override hid but did not replace.
  img.clear_override_picture();
  EXPECT_EQ(img.shown_picture(), "frame");
  img.set_override_picture("car");
  EXPECT_EQ(img.shown_picture(), "car");
  EXPECT_EQ(get_field(img, "overridePicture"), "car");
}

TEST_F(Widgets, NamedChoicesReadFromFilesAndABadNameIsALoadErrorListingTheChoices) {
  load(
      R"({"objects": [{"name": "Label", "components": [{"type": "Text", "text": "Go", "alignment": "BottomRight"}]}]})");
  EXPECT_EQ(get<Text>("Label").alignment, TextAlign::BottomRight);
  EXPECT_EQ(get_field(get<Text>("Label"), "alignment"), "BottomRight");
  // The message has to name the object, the field and the valid choices, so a typo can be found
  // from the text alone.
  std::string error =
      load_error(R"({"objects": [{"name": "Bar", "components": [{"type": "Image", "fillMethod": "Spiral"}]}]})");
  EXPECT_NE(error.find("Bar"), std::string::npos) << error;
  EXPECT_NE(error.find("Image.fillMethod"), std::string::npos) << error;
  EXPECT_NE(error.find("one of Horizontal, Vertical, Radial"), std::string::npos) << error;
}

TEST_F(Widgets, OnScreenControlsRejectBadSettingsWhenTheSceneLoads) {
  const std::pair<const char*, const char*> bad[] = {
      {R"({"type": "VirtualJoystick", "horizontalAxis": "Sideways"})", "axis 'Sideways' is not an axis"},
      {R"({"type": "VirtualJoystick", "radius": -5})", "radius must not be negative"},
      {R"({"type": "HoldButton"})", "needs the name of the key"},
  };
  for (auto [component, message] : bad) {
    // Puts the one bad component on an object called Pad, so the message can be checked for its
    // owner as well as the reason.
    std::string error = load_error(std::string(R"({"objects": [{"name": "Pad", "components": [)") + component + "]}]}");
    EXPECT_NE(error.find(message), std::string::npos) << error;
    EXPECT_NE(error.find("Pad"), std::string::npos) << error;
  }
}

TEST_F(Widgets, RegisteringTwiceLeavesOneDescriptionOfEachType) {
  // The fixture's constructor has already registered the types, so this is the second call.
  // Repeats are normal, as each test builds a new fixture.
  register_ui_types();
  const TypeInfo* image = TypeRegistry::get().find("Image");
  ASSERT_NE(image, nullptr);
  auto names = image->field_names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "fill"), 1);
}

}  // namespace
}  // namespace mm::test
