/*
 * Checks the registry through which content fills C++ objects: behaviours, plain records and
 * static variables are registered under names, and files then use those names for fields and
 * calls. Call bindings are checked while a file loads, and a "@Class" target is looked up only
 * when the binding is invoked. The fixture registers its types again for each test, so repeating
 * the same registration has to be harmless.
 */
#include "test_support.hpp"

namespace mm::test {
namespace {

class Target : public Behaviour {
 public:
  void ApplyDamage(const int&) {}
  // Registered with message and not with op, as Probe's Bump and Add are; a binding that calls it
  // is refused in the last test.
  static void describe(TypeBuilder<Target>& t) { t.message("ApplyDamage", &Target::ApplyDamage); }
};

int g_level = 0;

struct Entry {  // a plain record, as a shop catalogue entry is
  std::string itemName;
  int price = 0;
  static void describe(TypeBuilder<Entry>& t) { t.field("itemName", &Entry::itemName).field("price", &Entry::price); }
};

class Shop : public Behaviour {
 public:
  std::vector<Entry> items;
  std::vector<CallBinding> onClick;
  static void describe(TypeBuilder<Shop>& t) { t.field("items", &Shop::items).field("onClick", &Shop::onClick); }
};

class Registry : public EngineTest {
 protected:
  // The base constructor has run by now, so the core types and Probe are already registered.
  Registry() {
    register_type<Target, Behaviour>("Target");
    register_type<Entry>("Entry");
    register_type<Shop, Behaviour>("Shop");
    TypeRegistry::get().add_static("Levels.levelNo1", &g_level);
  }
};

TEST_F(Registry, StaticsAreSetReadAndResetByName) {
  const StaticInfo* s = TypeRegistry::get().find_static("Levels.levelNo1");
  ASSERT_NE(s, nullptr);
  // An int refers to no object or template, so an empty context is enough.
  s->read(3, ResolveContext{});
  EXPECT_EQ(g_level, 3);
  EXPECT_EQ(s->write(), 3);
  TypeRegistry::get().reset_statics();
  EXPECT_EQ(g_level, 0);
}

TEST_F(Registry, AStaticRegisteredAgainForTheSameVariableIsFine) {
  TypeRegistry::get().add_static("Levels.levelNo1", &g_level);
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0u);
}

TEST_F(Registry, AStaticRegisteredAgainForAnotherVariableIsAProgrammingError) {
  // Being static, the variable keeps a valid address after the test ends, whatever the registry
  // holds on to.
  static int other = 5;
#ifdef NDEBUG
  // With NDEBUG the clash is logged and the program goes on.
  TypeRegistry::get().add_static("Levels.levelNo1", &other);
  ASSERT_EQ(engine.log().count(LogLevel::Error), 1u);
  EXPECT_NE(std::prev(engine.log().end())
                ->text.find("the static field Levels.levelNo1 is registered twice, for two different variables"),
            std::string::npos)
      << std::prev(engine.log().end())->text;
  g_level = 2;
  // g_level is 2 and other is 5, so reading 2 shows that the name still belongs to g_level.
  EXPECT_EQ(TypeRegistry::get().find_static("Levels.levelNo1")->write(), 2);  // the first one stays
#else
  // Without NDEBUG the call ends the process, so it runs in a child process whose error output is
  // matched against the text.
  EXPECT_DEATH(TypeRegistry::get().add_static("Levels.levelNo1", &other),
               "the static field Levels.levelNo1 is registered twice, for two different variables");
#endif
}

TEST_F(Registry, RecordsAndCallBindingsAreReadAndCheckedFromSceneFiles) {
  load(R"({"objects": [{"name": "Shop", "components": [
    {"type": "Probe"},
    {"type": "Shop", "items": [{"itemName": "Car", "price": 100}],
     "onClick": [{"target": "Shop", "call": "Probe.Add", "arg": 2}, {"target": "Shop", "call": "Probe.Bump"}]}]}]})");
  Shop& shop = get<Shop>("Shop");
  ASSERT_EQ(shop.items.size(), 1u);
  EXPECT_EQ(shop.items[0].itemName, "Car");
  EXPECT_EQ(shop.items[0].price, 100);
  for (const auto& b : shop.onClick) EXPECT_TRUE(invoke(b));
  // Add brings 2 and Bump 1, which makes 3. Without a type argument, get returns the object's
  // Probe and not its Shop.
  EXPECT_EQ(get("Shop").count, 3);

  // A "@Class" target is found when the binding runs: a template's button can reach it.
  std::string error;
  auto late = content.build_scene_from_json(engine, "T", nlohmann::json::parse(R"({"objects": [
    {"name": "Ui", "components": [{"type": "Shop", "onClick": [{"target": "@Probe", "call": "Probe.Add", "arg": 5}]}]},
    {"name": "Off", "active": false, "components": [{"type": "Probe"}]},
    {"name": "On", "components": [{"type": "Probe"}]}]})"),
                                            "t.json", &error);
  ASSERT_TRUE(late) << error;
  engine.start_scene(std::move(late));
  // The scene is passed along because a "@Class" target has to be searched for in it.
  EXPECT_TRUE(invoke(get<Shop>("Ui").onClick[0], *engine.scene()));
  // Off comes first in the file but is inactive, so the search passes over it and On receives the
  // 5.
  EXPECT_EQ(get("On").count, 5);
  EXPECT_EQ(get("Off").count, 0);

  // Among these are an op that does not exist, Add without its argument, a call without a class
  // name, and Bump with an argument it does not take. Each must be refused at load, before a
  // binding is invoked.
  for (const char* bad :
       {R"({"target": "@Target", "call": "Probe.Bump"})", R"({"target": "Shop", "call": "Probe.Nope"})",
        R"({"target": "Shop", "call": "Probe.Add"})", R"({"target": "Shop", "call": "Target.ApplyDamage"})",
        R"({"target": "Shop", "call": "Bump"})", R"({"target": "Shop", "call": "Probe.Bump", "arg": 1})"}) {
    std::string file =
        std::string(
            R"({"objects": [{"name": "Shop", "components": [{"type": "Probe"}, {"type": "Shop", "onClick": [)") +
        bad + "]}]}]}";
    EXPECT_NE(load_error(file).find("Shop.onClick: entry 0: call"), std::string::npos) << load_error(file);
  }
}

}  // namespace
}  // namespace mm::test
