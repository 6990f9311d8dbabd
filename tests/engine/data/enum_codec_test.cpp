/*
 * Checks the mapping between enum values and the names content uses for them, with a three-entry
 * table for a four-value enum. The same table is reached in three ways: through the codec object,
 * through the Codec field type, and through a JsonObject key read with that codec. A bare value
 * that fails throws FieldError; the same failure under a key arrives as KeyError with the key in
 * front of the message.
 */
#include "engine/data/enum_codec.hpp"

#include "engine/data/json_object.hpp"

#include <gtest/gtest.h>

namespace mm {

enum class Light { Off, Red, Amber, Green };
template <>
struct EnumNames<Light> {
  static constexpr EnumName<Light> names[] = {{Light::Red, "red"}, {Light::Amber, "amber"}, {Light::Green, "green"}};
};

namespace test {
namespace {

using Json = nlohmann::json;

TEST(EnumCodec, NamesAndValuesGoBothWays) {
  constexpr EnumCodec<Light> lights = enum_codec<Light>();
  for (const auto& n : lights.names()) {
    EXPECT_EQ(lights.find(n.name), n.value) << n.name;
    EXPECT_STREQ(lights.name(n.value), n.name);
  }
  // A value the table leaves out has no name, and names are case-sensitive.
  EXPECT_STREQ(lights.name(Light::Off), "?");
  // The second argument replaces "?" as the answer for a value without a name.
  EXPECT_STREQ(lights.name(Light::Off, "off"), "off");
  EXPECT_EQ(lights.find("Red"), std::nullopt);
  EXPECT_EQ(lights.find(""), std::nullopt);
}

TEST(EnumCodec, AnUnknownNameListsTheKnownOnes) {
  // The last two texts are not strings, yet the message keeps its form: only the part after
  // "found" changes, and json_kind supplies it.
  for (const char* text : {"\"blue\"", "\"Red\"", "2", "null"}) {
    try {
      enum_codec<Light>().read(Json::parse(text));
      ADD_FAILURE() << text << " accepted";
    } catch (const FieldError& e) {
      EXPECT_EQ(std::string(e.what()), "expected one of red, amber, green, found " + json_kind(Json::parse(text)));
    }
  }
}

TEST(EnumCodec, AnEnumWithNamesIsAFieldType) {
  Light l = Light::Off;
  Codec<Light>::read(l, Json("amber"), {});
  EXPECT_EQ(l, Light::Amber);
  EXPECT_EQ(Codec<Light>::write(Light::Green), Json("green"));
  // A failed read must leave its target alone, so l still holds the Amber of the read before.
  EXPECT_THROW(Codec<Light>::read(l, Json("purple"), {}), FieldError);
  EXPECT_EQ(l, Light::Amber);
}

TEST(EnumCodec, AKeyOfAnObjectNamesAValueOrSaysWhichNamesItTakes) {
  // "after" has to be listed too, or the second case would be refused as an unknown key before the
  // missing "light" is noticed.
  constexpr const char* kKeys[] = {"light", "after"};
  struct Case {
    const char* json;
    const char* message;  // empty: read as amber
  };
  const Case cases[] = {
      {R"({"light": "amber"})", ""},
      {R"({"after": "red"})", "light: expected one of red, amber, green, found nothing"},
      {R"({"light": "blue"})", "light: expected one of red, amber, green, found the text \"blue\""},
  };
  for (const Case& c : cases) {
    const Json v = Json::parse(c.json);
    JsonObject o(v, "a signal", kKeys);
    try {
      EXPECT_EQ(o.read_required("light", enum_codec<Light>()), Light::Amber) << c.json;
      // Reached only when nothing was thrown, so a row that expects a message fails here.
      EXPECT_STREQ(c.message, "") << c.json << " accepted";
    } catch (const KeyError& e) {
      EXPECT_EQ(e.key(), "light");
      EXPECT_STREQ(e.what(), c.message) << c.json;
    }
  }
}

}  // namespace
}  // namespace test
}  // namespace mm
