#include "test_support.hpp"

#include "engine/core/math.hpp"

namespace mm::test {
namespace {

using glm::vec3;

class Objects : public EngineTest {};

TEST_F(Objects, AReferenceToADestroyedObjectReadsAsNoneEvenAfterItsSlotIsReused) {
  Scene& s = load(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
  Ref<SceneObject> obj(s.find_path("A"));
  Ref<Probe> probe(get("A"));
  s.destroy(*obj);
  EXPECT_TRUE(obj) << "destruction waits for the end of the frame";
  frames(1);
  EXPECT_FALSE(obj);
  EXPECT_FALSE(probe);
  EXPECT_THROW(probe->Bump(), MissingReference);
  s.create_object("Newcomer");  // likely takes the freed slot
  EXPECT_FALSE(obj);
}

TEST_F(Objects, DestructionIsDeferredToTheEndOfTheFrameOrItsDelay) {
  Scene& s = load(R"({"objects": [{"name": "A"}, {"name": "B", "children": [{"name": "C"}]}]})");
  s.destroy(*s.find_path("A"));
  s.destroy(*s.find_path("B"), 0.5);
  EXPECT_NE(s.find("A"), nullptr);  // still there for the rest of the frame
  frames(1);
  EXPECT_EQ(s.find("A"), nullptr);
  frames(28);
  EXPECT_NE(s.find("C"), nullptr);
  frames(2);
  EXPECT_EQ(s.find("B"), nullptr);
  EXPECT_EQ(s.find("C"), nullptr);  // children go with their parent
  EXPECT_EQ(s.object_count(), 0u);
}

TEST_F(Objects, FindSeesOnlyActiveObjectsAndTakesTheFirstInSceneOrder) {
  Scene& s = load(R"({"objects": [
    {"name": "Off", "active": false, "children": [{"name": "Twin", "tag": "Enemy"}]},
    {"name": "Twin", "tag": "Enemy"},
    {"name": "Later", "children": [{"name": "Twin", "tag": "Enemy"}]}]})");
  EXPECT_EQ(s.find("Twin"), s.find_path("Twin"));
  EXPECT_EQ(s.find_with_tag("Enemy"), s.find_path("Twin"));
  EXPECT_EQ(s.find_all_with_tag("Enemy").size(), 2u);
  EXPECT_EQ(s.find("Off"), nullptr);
  s.find_path("Twin")->set_tag("Untagged");
  s.find_path("Later/Twin")->set_name("Renamed");
  EXPECT_EQ(s.find_with_tag("Enemy"), s.find_path("Later/Renamed"));
  EXPECT_EQ(s.find("Renamed"), s.find_path("Later/Renamed"));
  s.find_path("Off")->set_active(true);
  EXPECT_EQ(s.find("Twin"), s.find_path("Off/Twin"));
}

TEST_F(Objects, ReparentingKeepsTheWorldPoseAndRefusesCycles) {
  Scene& s = load(R"({"objects": [
    {"name": "P", "position": [10, 0, 0], "rotation": [0, 90, 0]},
    {"name": "Q", "position": [1, 2, 3]}]})");
  SceneObject& p = *s.find_path("P");
  SceneObject& q = *s.find_path("Q");
  ASSERT_TRUE(q.set_parent(&p));
  EXPECT_NEAR(glm::distance(q.position(), vec3(1, 2, 3)), 0.0f, 1e-5f);
  EXPECT_EQ(s.find_path("P/Q"), &q);
  p.set_position({0, 0, 0});
  EXPECT_NEAR(glm::distance(q.position(), vec3(-9, 2, 3)), 0.0f, 1e-4f);  // follows its parent
  EXPECT_FALSE(p.set_parent(&q));
  EXPECT_EQ(p.parent(), nullptr);
  // Yaw 90 degrees turns local forward (+z) to world +x.
  EXPECT_NEAR(glm::distance(p.forward(), vec3(1, 0, 0)), 0.0f, 1e-5f);
}

TEST_F(Objects, ActivationWakesOnceAndReportsEachChangeOfLiveness) {
  Scene& s = load(R"({"objects": [{"name": "P", "active": false,
    "children": [{"name": "C", "components": [{"type": "Probe", "label": "c"}]}]}]})");
  SceneObject& p = *s.find_path("P");
  SceneObject& c = *s.find_path("P/C");
  EXPECT_TRUE(c.active_self());
  EXPECT_FALSE(c.active_in_hierarchy());
  p.set_active(true);
  p.set_active(false);
  p.set_active(true);
  c.set_active(false);
  EXPECT_EQ(journal(), (std::vector<std::string>{"c:created", "c:awake", "c:enable", "c:disable", "c:enable", "c:disable"}));
}

TEST_F(Objects, ATemplateCopyIsPlacedWakesAndStartsBeforeItsFirstUpdate) {
  load(R"({"objects": [{"name": "Host", "components": [{"type": "Probe", "label": "host", "effect": "Spark"}]}]})");
  journal().clear();
  glm::quat rot = quat_from_euler_degrees({0, 90, 0});
  Ref<SceneObject> copy = engine.instantiate(get("Host").effect, {5, 0, 0}, rot);
  ASSERT_TRUE(copy);
  EXPECT_NEAR(glm::distance(copy->position(), vec3(5, 0, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(copy->find_child("Glow")->position(), vec3(5, 1, 0)), 0.0f, 1e-5f);
  // Its reference inside the template points into the copy, not the template file.
  EXPECT_EQ(copy->get_component<Probe>()->other.get(), copy->find_child("Glow"));
  frames(1, 0.001);
  EXPECT_EQ(journal(), (std::vector<std::string>{"spark:created", "spark:awake", "spark:enable", "host:start",
                                                 "spark:start", "host:update", "spark:update", "host:late",
                                                 "spark:late"}));
}

TEST_F(Objects, AMissingReferenceInAStepIsLoggedAndTheFrameGoesOn) {
  class UsesNone : public Behaviour {
   public:
    Ref<SceneObject> nothing;
    void update() override { nothing->set_active(false); }
  };
  Scene& s = load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]}]})");
  s.find_path("A")->add_component<UsesNone>();
  journal().clear();
  frames(2, 0.001);
  EXPECT_EQ(log_lines(engine.log(), LogLevel::Error),
            Lines(2, "A: (unregistered component).update: a reference that reads as none was used"));
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "a:late"), 2);
}

TEST_F(Objects, ASceneLoadWaitsForTheFrameToEndAndSeesWhatWasWrittenBefore) {
  g_written_after_request = 0;
  ASSERT_TRUE(engine.load_scene_now("First"));
  frames(1);
  auto& switcher = get<SceneSwitcher>("Holder");
  ASSERT_TRUE(invoke_operation(switcher, "Go", {}));
  EXPECT_TRUE(switcher.ran_to_end);
  EXPECT_EQ(engine.scene()->name(), "First");
  frames(1);
  EXPECT_EQ(engine.scene()->name(), "Second");
  EXPECT_EQ(engine.scene()->build_index(), 1);
  EXPECT_EQ(get<StaticReader>("Reader").seen, 42);
}

TEST_F(Objects, APublishedInstanceReadsAsNoneOnceItsSceneIsGone) {
  static Ref<SceneSwitcher> instance;  // as a game class's static Instance field
  ASSERT_TRUE(engine.load_scene_now("First"));
  instance = &get<SceneSwitcher>("Holder");
  EXPECT_TRUE(instance);
  ASSERT_TRUE(engine.load_scene_now("Second"));
  EXPECT_FALSE(instance);
  EXPECT_THROW(instance->Go(), MissingReference);
}

TEST(WebAddresses, OnlyHttpAndHttpsWithoutControlCharactersAreOpened) {
  for (const char* ok : {"https://example.org/privacy", "HTTP://example.org", "http://a.b/c?d=e&f"}) EXPECT_TRUE(is_web_address(ok)) << ok;
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "ftp://x.org", "https://a.org/\n-x",
                          "https://a b.org", "-https://a.org", ""})
    EXPECT_FALSE(is_web_address(bad)) << bad;
}

TEST_F(Objects, OpeningAWebAddressGoesToTheHandlerOnlyWhenItIsOne) {
  std::vector<std::string> opened;
  engine.set_url_opener([&](const std::string& u) { opened.push_back(u); });
  EXPECT_TRUE(engine.open_url("https://example.org"));
  EXPECT_FALSE(engine.open_url("file:///etc/passwd"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org"});
}

TEST_F(Objects, AFailedLoadLeavesTheRunningSceneAsItWas) {
  ASSERT_TRUE(engine.load_scene_now("First"));
  Ref<SceneObject> holder(engine.scene()->find_path("Holder"));
  engine.load_scene("Broken");
  frames(1);
  EXPECT_EQ(engine.scene()->name(), "First");
  EXPECT_TRUE(holder);
  EXPECT_EQ(log_lines(engine.log(), LogLevel::Error),
            Lines{"scene 'Broken' was not loaded: " MM_TEST_FIXTURES
                  "/content/Broken.json: object 'A': Probe.count: expected an integer, found the text \"many\""});
  engine.load_scene(1);
  frames(1);
  EXPECT_EQ(engine.scene()->name(), "Second");
  EXPECT_FALSE(holder);  // the old scene went with the switch
}

}  // namespace
}  // namespace mm::test
