// Numbers and nesting the loaders refuse: each gives a located error, none ends the program.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/data/json_text.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

using Json = nlohmann::json;

// `depth` objects, each the only child of the one before; names "a".
std::string nested_children(int depth) {
  // The leaf comes on top of `depth`, so nested_children(63) holds 64 objects one inside the
  // other. Each outer object opens two levels of JSON, itself and its list: 65 of them stay well
  // under the 256 levels a text may have, 30000 do not.
  std::string s;
  for (int i = 0; i < depth; ++i) s += R"({"name": "a", "children": [)";
  s += R"({"name": "leaf"})";
  for (int i = 0; i < depth; ++i) s += "]}";
  return s;
}

struct BadText {
  std::string text;
  std::string message;  // in the error, after "in.json: "
};

TEST(JsonText, RefusesWhatTheParserCannotHoldWithTheLine) {
  const std::vector<BadText> cases = {
      {"{\"a\": 1,\n \"b\": 1e400}", "not valid JSON: line 2: number overflow parsing '1e400'"},
      {"[-1e999]", "not valid JSON: line 1: number overflow parsing '-1e999'"},
      {"{\"a\": [1,\n\n 2,]}", "not valid JSON: line 3, column 4: syntax error while parsing value - unexpected ']'"},
      {"\n" + std::string(300, '['), "line 2: lists and objects nested deeper than 256 levels"},
      {std::string(100000, '[') + std::string(100000, ']'), "line 1: lists and objects nested deeper than 256 levels"},
      {"{\"s\": \"[[[[\",\n\"t\": " + std::string(257, '['), "line 2: lists and objects nested deeper than 256 levels"},
  };
  for (const auto& c : cases) {
    // Cut short, because one of the texts is 200,000 characters long.
    SCOPED_TRACE(c.text.substr(0, 40));
    std::string error;
    auto v = parse_json_text(c.text, "in.json", &error);
    EXPECT_FALSE(v);
    // rfind() from position 0 tests for a prefix, so anything the parser adds after the message is
    // left open.
    EXPECT_EQ(error.rfind("in.json: " + c.message, 0), 0u) << error;
  }
}

TEST(JsonText, ReadsValuesUpToTheDepthLimit) {
  std::string error;
  // 256 lists are exactly the depth allowed, and 1e308 still fits a double.
  auto v = parse_json_text(std::string(256, '[') + "1e308" + std::string(256, ']'), "in.json", &error);
  ASSERT_TRUE(v) << error;
  const Json* inner = &*v;
  // Goes down by pointer, so no level of the value is copied on the way.
  for (int i = 0; i < 256; ++i) inner = &(*inner)[0];
  EXPECT_DOUBLE_EQ(inner->get<double>(), 1e308);
}

TEST(JsonText, AnExcerptIsShortWhateverTheValue) {
  Json deep = Json::array();
  for (int i = 0; i < 100000; ++i) deep = Json::array({std::move(deep)});  // deeper than dump() survives
  Json wide = Json::array();
  for (int i = 0; i < 10000; ++i) wide.push_back(i);
  // Read in place: copying a value this deep would itself recurse 100,000 levels.
  EXPECT_EQ(json_excerpt(deep), "[[[[[[[[[...]]]]]]]]]");
  // The list is cut after 30 numbers and the string after 80 characters; values that are short
  // enough come out whole.
  const std::vector<std::pair<Json, std::string>> cases = {
      {wide, "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,...]"},
      {Json(std::string(5000, 'x')), "\"" + std::string(80, 'x') + "...\""},
      {Json({{"a", 1}, {"b", "two"}}), R"({"a":1,"b":"two"})"},
      {Json(1e308), "1e+308"},
  };
  for (const auto& [value, excerpt] : cases) EXPECT_EQ(json_excerpt(value), excerpt);
}

TEST(JsonText, TextThatIsNotUtf8IsFoundAndWrittenWithoutThrowing) {
  // The number is the offset at which the first bad sequence begins, not the byte that breaks it:
  // a text cut short after "ab" and a lead byte gives 2, the place of the lead byte. npos means
  // that the text is valid.
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"plain", std::string::npos},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x97", std::string::npos},  // 2, 3 and 4 bytes
      {"caf\xE9", 3},                                                    // Latin-1
      {"ab\xC3", 2},                                                     // cut short
      {"\xC0\xAF", 0},                                                   // over-long '/'
      {"x\xED\xA0\x80", 1},                                              // a surrogate
      {"\xF4\x90\x80\x80", 0},                                           // above U+10FFFF
      {"ok\x80", 2},                                                     // a lone continuation byte
  };
  for (const auto& [text, at] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(invalid_utf8_at(text), at);
  }
  // A bad byte is replaced by U+FFFD, the three bytes EF BF BD, in keys as well as in values. The
  // library's own dump() throws on such text by default.
  EXPECT_EQ(json_dump(Json("caf\xE9")), "\"caf\xEF\xBF\xBD\"");
  EXPECT_EQ(json_excerpt(Json({{"k\xFF", "v\xFE"}})), "{\"k\xEF\xBF\xBD\":\"v\xEF\xBF\xBD\"}");
}

// A codec that reads a value as the wrong kind gets the library's exception; the field's reader
// hands it on as a FieldError, which every loader reports with file, object and field.
TEST(FieldRead, TheJsonLibrarysExceptionsComeOutAsFieldErrors) {
  TypeInfo type;
  type.name = "Loose";
  add_field(type, FieldInfo{"label",
                            "text",
                            [](void*, const Json& v, const ResolveContext&) { (void)v.get<std::string>(); },
                            [](const void*) { return Json(); },
                            {}});
  try {
    // The reader ignores its object, so null will do. The library's exception has to be turned
    // into a FieldError inside read(); left as it is, it would pass the catch below and fail the
    // test.
    type.find_field("label")->read(nullptr, Json(3), ResolveContext{});
    ADD_FAILURE() << "no error";
  } catch (const FieldError& e) {
    EXPECT_NE(std::string(e.what()).find("unreadable value: [json.exception.type_error.302] type must be string"),
              std::string::npos)
        << e.what();
  }
}

// A content folder of its own, written by each test.
class BadContent : public EngineTest {
 protected:
  // The process id in the folder's name keeps test programs that run at the same time apart. The
  // folder is made only after install_content(), so the content starts with nothing to read.
  BadContent()
      : dir(std::filesystem::temp_directory_path() / ("bad-content-" + std::to_string(::getpid()))),
        own(EngineConfig{0, false}),
        files(install_content(own, dir)) {
    std::filesystem::create_directories(dir / "templates");
  }
  ~BadContent() override { std::filesystem::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the text is in the file before a
  // loader opens it.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  std::string scene_error(const std::string& name) {
    std::string error;
    EXPECT_EQ(files.build_scene(own, name, &error), nullptr);
    return error;
  }

  // The order matters: members are initialised as declared, and install_content() needs both dir
  // and own.
  std::filesystem::path dir;
  Engine own;
  Content& files;
};

struct BadScene {
  const char* what;
  std::string scene;    // Bad.json
  std::string templ;    // templates/T.json, when not empty
  std::string message;  // in the error
};

TEST_F(BadContent, ScenesAndTemplatesWithBadNumbersOrNestingGiveALocatedError) {
  const std::string over = R"({"objects": [{"name": "x", "position": [1e400, 0, 0]}]})";
  // 1e400 does not fit a double and already stops the parser. 1e308 and -4e38 do fit one but not a
  // float, which ends near 3.4e38. 1e300 and 18446744073709551615, which is 2^64 - 1, are readable
  // numbers too large for an int. 30000 children break the limit of the text, while 65 pass it and
  // break the objects' limit of 64.
  const std::vector<BadScene> cases = {
      {"a number too large for a double", over, "",
       "Bad.json: not valid JSON: line 1: number overflow parsing '1e400'"},
      {"one in a template", R"({"objects": [{"template": "T"}]})", R"({"name": "t", "scale": [1, 1,
        -1e400]})",
       "missing template 'T' (" + (dir / "templates" / "T.json").string() +
           ": not valid JSON: line 2: number overflow parsing '-1e400')"},
      {"a float position beyond float", R"({"objects": [{"name": "x", "position": [0, 1e308, 0]}]})", "",
       "Bad.json: object 'x': position: expected 3 finite numbers in a list, found [0,1e+308,0]"},
      {"a float field beyond float",
       R"({"objects": [{"name": "x", "components": [{"type": "Probe", "speed": -4e38}]}]})", "",
       "Bad.json: object 'x': Probe.speed: expected a finite number, found the number -4e+38"},
      {"an integer field beyond 64 bits",
       R"({"objects": [{"name": "x", "components": [{"type": "Probe", "count": 1e300}]}]})", "",
       "Bad.json: object 'x': Probe.count: expected an integer in range, found the number 1e+300"},
      {"an integer field beyond int", R"({"objects": [{"name": "x", "components": [{"type": "Probe", "count":
        18446744073709551615}]}]})",
       "", "Probe.count: expected an integer in range, found the integer 18446744073709551615"},
      {"30000 nested children", R"({"objects": [)" + nested_children(30000) + "]}", "",
       "Bad.json: line 1: lists and objects nested deeper than 256 levels"},
      {"65 nested children", R"({"objects": [)" + nested_children(65) + "]}", "",
       "Bad.json: object '" +
           [] {
             // The error names the deepest object allowed, the one whose children are refused: 64
             // names, the first "a" and 63 more.
             std::string p = "a";
             for (int i = 1; i < 64; ++i) p += "/a";
             return p;
           }() +
           "': children: objects nested deeper than 64 levels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The same file is overwritten for each case, so build_scene() has to read it again at each
    // call.
    write("Bad.json", c.scene);
    if (!c.templ.empty()) write("templates/T.json", c.templ);
    std::string error = scene_error("Bad");
    EXPECT_NE(error.find(c.message), std::string::npos) << error.substr(0, 300);
    // The message stays short however large the input is, even for the scene with 30000 levels.
    EXPECT_LT(error.size(), 600u);
  }
}

TEST_F(BadContent, SixtyFourNestedChildrenLoad) {
  // 63 outer objects and the leaf make 64, exactly the limit; the path below has the same 63 names
  // before "/leaf".
  write("Deep.json", R"({"objects": [)" + nested_children(63) + "]}");
  std::string error;
  auto scene = files.build_scene(own, "Deep", &error);
  ASSERT_NE(scene, nullptr) << error;
  std::string path = "a";
  for (int i = 1; i < 63; ++i) path += "/a";
  EXPECT_NE(scene->find_path(path + "/leaf"), nullptr);
}

TEST_F(BadContent, ObjectsBuiltFromMemoryAreBoundedToo) {
  std::string error;
  // The value is parsed here by the library and handed over ready-made, so the object limit has to
  // hold without the loader's check of the text. 100 outer objects are well beyond 64.
  auto scene = files.build_scene_from_json(own, "Mem", Json::parse(R"({"objects": [)" + nested_children(100) + "]}"),
                                           "mem.json", &error);
  EXPECT_EQ(scene, nullptr);
  EXPECT_NE(error.find("mem.json: object 'a/a/a"), std::string::npos) << error.substr(0, 300);
  EXPECT_NE(error.find("': children: objects nested deeper than 64 levels"), std::string::npos) << error;
  // The counter is back at zero: a shallow scene builds afterwards.
  EXPECT_NE(files.build_scene_from_json(own, "Mem", Json::parse(R"({"objects": [)" + nested_children(3) + "]}"),
                                        "mem.json", &error),
            nullptr)
      << error;
}

TEST_F(BadContent, ABuildListWithBadNumbersOrLongEntriesIsReportedNotFatal) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"scenes": ["First", 1e400]})", "build.json: not valid JSON: line 1: number overflow parsing '1e400'"},
      {R"({"scenes": [")" + std::string(100000, 'x') + R"(", "First"]})",
       R"(build.json: scenes: ")" + std::string(80, 'x') + R"(..." is not a scene name)"},
      {R"({"scenes": [)" + std::string(100000, '[') + std::string(100000, ']') + "]}",
       "build.json: line 1: lists and objects nested deeper than 256 levels"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(message);
    // A new engine for each case, so its log holds nothing from the case before.
    Engine e(EngineConfig{0, false});
    Content& c = install_content(e, dir);
    write("build.json", text);
    c.build_list();
    // ASSERT, because std::prev() on the end of an empty log would be undefined.
    ASSERT_GE(e.log().count(LogLevel::Error), 1u);
    const std::string& logged = std::prev(e.log().end())->text;
    EXPECT_NE(logged.find(message), std::string::npos) << logged.substr(0, 300);
    EXPECT_LT(logged.size(), 600u);
  }
}

}  // namespace
}  // namespace mm::test
