/*
 * Checks the reader that loaders put over a JSON object with a fixed list of keys. Keys outside
 * the list are refused at construction, and a listed key can then be fetched once, as raw JSON or
 * read into a variable. Errors grow from the inside out: a bad value gives a FieldError, reading
 * it through a key gives a KeyError with that key in front, and a nested record adds one more key.
 * Whole messages are compared in many places, so a change of wording shows up here.
 */
#include "engine/data/json_object.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace mm::test {
namespace {

using Json = nlohmann::json;

// The order counts, because the messages list the known keys in the order given here.
constexpr const char* kKeys[] = {"size", "name", "tags"};

// The message of the KeyError `read` throws, with its key; fails the test if it throws none.
template <class F>
std::pair<std::string, std::string> key_error(F&& read) {
  try {
    read();
  } catch (const KeyError& e) {
    return {e.key(), e.what()};
  }
  // ADD_FAILURE records the failure and carries on to the return below. FAIL() contains a plain
  // return, which does not compile in a function that returns a value.
  ADD_FAILURE() << "no KeyError";
  return {};
}

TEST(JsonObject, AnUnknownKeyIsNamedWithTheKeysThatAreKnown) {
  const Json v = Json::parse(R"({"size": 2, "colour": 1})");
  try {
    JsonObject o(v, "a box", kKeys);
    FAIL() << "accepted";
  } catch (const KeyError& e) {
    EXPECT_EQ(e.key(), "colour");
    EXPECT_STREQ(e.what(), "unknown field 'colour' of a box (fields: size, name, tags)");
    // A loader that puts the key into its own location gets the rest on its own.
    EXPECT_EQ(e.problem(), "unknown field of a box (fields: size, name, tags)");
  }
  try {
    // The fourth argument replaces the word "field" in both places of the message, with an s added
    // for the list: "unknown key" and "keys:".
    JsonObject o(v, "an object", kKeys, "key");
    FAIL() << "accepted";
  } catch (const KeyError& e) {
    EXPECT_EQ(e.problem(), "unknown key of an object (keys: size, name, tags)");
  }
}

TEST(JsonObject, AValueThatIsNotAnObjectSaysWhatWasExpected) {
  for (const char* text : {"3", "[1, 2]", "\"box\"", "null"}) {
    const Json v = Json::parse(text);
    try {
      JsonObject o(v, "a box", kKeys);
      ADD_FAILURE() << text << " accepted";
    } catch (const FieldError& e) {
      // Searching backwards from position 0 can match only at the start, so this tests the
      // beginning of the message and leaves the part after "found" open.
      EXPECT_EQ(std::string(e.what()).rfind("expected a box, found ", 0), 0u) << e.what();
    }
  }
}

TEST(JsonObject, ARecordFieldIsNullForNoneOrAnObject) {
  // A default-built Json is null, which gives an empty result and no error.
  EXPECT_FALSE(JsonObject::or_null(Json(), "a box", R"({"size": ...})", kKeys));
  const Json box = Json::parse(R"({"size": 1})");
  EXPECT_TRUE(JsonObject::or_null(box, "a box", R"({"size": ...})", kKeys));
  try {
    JsonObject::or_null(Json("box"), "a box", R"({"size": ...})", kKeys);
    FAIL() << "accepted";
  } catch (const FieldError& e) {
    EXPECT_STREQ(e.what(), R"(expected a box {"size": ...} or null, found the text "box")");
  }
  // The object form still goes through the check for unknown keys.
  EXPECT_THROW(JsonObject::or_null(Json::parse(R"({"colour": 1})"), "a box", "{}", kKeys), KeyError);
}

TEST(JsonObject, WrongTypesNameTheKeyAndWhatWasExpected) {
  struct Case {
    const char* json;
    const char* key;
    const char* message;
  };
  const Case cases[] = {
      {R"({"size": "big"})", "size", "size: expected an integer, found the text \"big\""},
      {R"({"name": 4})", "name", "name: expected a text, found the integer 4"},
      {R"({"tags": ["a", 2]})", "tags", "tags: entry 1: expected a text, found the integer 2"},
  };
  // Entries of a list are counted from 0 in the message, so the 2 in ["a", 2] is entry 1.
  for (const Case& c : cases) {
    const Json v = Json::parse(c.json);
    JsonObject o(v, "a box", kKeys);
    int size = 0;
    std::string name;
    std::vector<std::string> tags;
    // All three reads can run for every row because an absent key is passed over. Each row holds
    // one key, so the error can only come from that one.
    auto [key, message] = key_error([&] {
      o.read("size", size);
      o.read("name", name);
      o.read("tags", tags);
    });
    EXPECT_EQ(key, c.key) << c.json;
    EXPECT_EQ(message, c.message) << c.json;
  }
}

TEST(JsonObject, PresentKeysAreReadAndAbsentOnesLeaveTheValue) {
  const Json v = Json::parse(R"({"size": 3, "tags": ["a"]})");
  JsonObject o(v, "a box", kKeys);
  int size = 0;
  std::string name = "unchanged";
  std::vector<std::string> tags;
  // The result tells whether the key was present; for an absent key it is false and the variable
  // keeps what it held.
  EXPECT_TRUE(o.read("size", size));
  EXPECT_FALSE(o.read("name", name));
  EXPECT_TRUE(o.read("tags", tags));
  EXPECT_EQ(size, 3);
  EXPECT_EQ(name, "unchanged");
  EXPECT_EQ(tags, std::vector<std::string>{"a"});
}

TEST(JsonObject, AMissingRequiredKeyIsNamedWithWhatWasExpected) {
  const Json v = Json::parse(R"({"size": 3})");
  JsonObject o(v, "a box", kKeys);
  // The second argument is the wording that follows "expected" in the message. The failure for
  // "name" leaves the object usable, so "size" can still be taken below.
  auto [key, message] = key_error([&] { o.take_required("name", "a text"); });
  EXPECT_EQ(key, "name");
  EXPECT_EQ(message, "name: expected a text, found nothing");
  EXPECT_EQ(o.take_required("size", "a number"), 3);
}

TEST(JsonObject, EachKeyIsTakenOnceAndOnlyKnownKeysAtAll) {
  const Json v = Json::parse(R"({"size": 3})");
  JsonObject o(v, "a box", kKeys);
  ASSERT_NE(o.take("size"), nullptr);
  EXPECT_THROW(o.take("size"), std::logic_error);
  // An absent key gives null, but asking for it counts as taking it, so the second request throws
  // just as it does for "size".
  EXPECT_EQ(o.take("name"), nullptr);
  EXPECT_THROW(o.take("name"), std::logic_error);
  // "colour" is not in kKeys, so asking for it is a logic_error in the calling code and not a
  // fault of the content.
  EXPECT_THROW(o.take("colour"), std::logic_error);
}

TEST(JsonObject, ErrorsOfANestedRecordNameBothKeys) {
  constexpr const char* kOuter[] = {"inner"};
  const Json v = Json::parse(R"({"inner": {"size": false}})");
  JsonObject outer(v, "a crate", kOuter);
  auto [key, message] = key_error([&] {
    // The KeyError for "size" leaves the callback and comes out of with() under the outer key:
    // key() is "inner", and the message gains "inner: " in front of "size: expected an integer".
    outer.with("inner", [](const Json& i) {
      JsonObject inner(i, "a box", kKeys);
      int size = 0;
      inner.read("size", size);
    });
  });
  EXPECT_EQ(key, "inner");
  EXPECT_EQ(message, "inner: size: expected an integer, found a boolean");
}

TEST(JsonObject, RangesSayTheLimitsAndWhatWasFound) {
  struct Case {
    const char* json;
    // True reads with whole_in from 0 to 16, false with number_in from 0 to 1.
    bool whole;
    const char* message;  // empty: accepted
  };
  const Case cases[] = {
      {"0.5", false, ""},
      {"1", false, ""},
      {"1.5", false, "expected 0 to 1, found 1.5"},
      {"\"x\"", false, "expected a number, found the text \"x\""},
      {"16", true, ""},
      {"17", true, "expected a whole number 0 to 16, found 17"},
      {"2.5", true, "expected a whole number 0 to 16, found 2.5"},
      {"-1", true, "expected a whole number 0 to 16, found -1"},
  };
  // Both limits belong to the range: 1 and 16 are accepted, 1.5, 17 and -1 are not. A fraction
  // where a whole number is due, such as 2.5, is refused and not rounded.
  for (const Case& c : cases) {
    const Json v = Json::parse(c.json);
    try {
      const double got = c.whole ? whole_in(v, 0, 16) : number_in(v, 0.0, 1.0);
      EXPECT_DOUBLE_EQ(got, v.get<double>()) << c.json;
      EXPECT_STREQ(c.message, "") << c.json << " accepted";
    } catch (const FieldError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.json;
    }
  }
}

}  // namespace
}  // namespace mm::test
