/*
 * Drives scene objects through a running engine and checks what user code can observe: when
 * destruction takes effect, what lookups find and in which order, how parents carry poses and
 * activity, and what a scene change does to the old scene. A typical case builds a scene with
 * start(), changes it between frames and then calls frames(), because destructions and requested
 * loads are carried out at the end of a frame. The order of steps is read from the shared journal,
 * refusals from the engine's log.
 */
#include "core_fixture.hpp"

#include <algorithm>

#include "engine/core/math.hpp"

namespace mm::test {
namespace {

using glm::vec3;

class Objects : public CoreTest {
 protected:
  // Loads scenes "First" (a SceneSwitcher on "Holder") and "Second" (a StaticReader on
  // "Reader") by name or build index.
  void serve_first_and_second() {
    // The position in this list is the build index: First is 0 and Second is 1, which
    // build_index() and load_scene(1) below depend on.
    scenes->build = {"First", "Second"};
    scenes->scenes["First"] = [](Scene& s) { s.create_inert("Holder").add_component<SceneSwitcher>(); };
    scenes->scenes["Second"] = [](Scene& s) { s.create_inert("Reader").add_component<StaticReader>(); };
  }
};

TEST_F(Objects, AReferenceToADestroyedObjectReadsAsNoneEvenAfterItsSlotIsReused) {
  Scene& s = start([](Scene& s) { add_probe(s.create_inert("A"), "probe"); });
  Ref<SceneObject> obj(s.find_path("A"));
  Ref<Probe> probe(get("A"));
  s.destroy(*obj);
  EXPECT_TRUE(obj) << "destruction waits for the end of the frame";
  frames(1);
  EXPECT_FALSE(obj);
  EXPECT_FALSE(probe);
  EXPECT_THROW(probe->Bump(), MissingReference);
  s.create_object("Newcomer");  // likely takes the freed slot
  // The reference has to recognise its own object, not merely an occupied slot; otherwise it could
  // now point at Newcomer.
  EXPECT_FALSE(obj);
}

TEST_F(Objects, DestructionIsDeferredToTheEndOfTheFrameOrItsDelay) {
  Scene& s = start([](Scene& s) {
    s.create_inert("A");
    s.create_inert("C", &s.create_inert("B"));
  });
  s.destroy(*s.find_path("A"));
  s.destroy(*s.find_path("B"), 0.5);
  EXPECT_NE(s.find("A"), nullptr);  // still there for the rest of the frame
  frames(1);
  EXPECT_EQ(s.find("A"), nullptr);
  // One frame plus these 28 make 29/60 = 0.483 s, still short of 0.5 s. The two frames below reach
  // 31/60 = 0.517 s, so rounding in the summed clock cannot decide the outcome.
  frames(28);
  EXPECT_NE(s.find("C"), nullptr);
  frames(2);
  EXPECT_EQ(s.find("B"), nullptr);
  EXPECT_EQ(s.find("C"), nullptr);  // children go with their parent
  EXPECT_EQ(s.object_count(), 0u);
}

TEST_F(Objects, FindSeesOnlyActiveObjectsAndTakesTheFirstInSceneOrder) {
  Scene& s = start([](Scene& s) {
    SceneObject& off = s.create_inert("Off");
    off.set_active(false);
    // This twin is first in scene order and active itself, but its parent is off, so find() and
    // the tag lookups skip it. find_path() also reaches inactive objects.
    s.create_inert("Twin", &off).set_tag("Enemy");
    s.create_inert("Twin").set_tag("Enemy");
    s.create_inert("Twin", &s.create_inert("Later")).set_tag("Enemy");
  });
  EXPECT_EQ(s.find("Twin"), s.find_path("Twin"));
  EXPECT_EQ(s.find_with_tag("Enemy"), s.find_path("Twin"));
  EXPECT_EQ(s.find_all_with_tag("Enemy").size(), 2u);
  EXPECT_EQ(s.find("Off"), nullptr);
  s.find_path("Twin")->set_tag("Untagged");
  s.find_path("Later/Twin")->set_name("Renamed");
  EXPECT_EQ(s.find_with_tag("Enemy"), s.find_path("Later/Renamed"));
  EXPECT_EQ(s.find("Renamed"), s.find_path("Later/Renamed"));
  // Activating the parent is enough to bring its child back into the results, ahead of the root
  // Twin because Off comes before it.
  s.find_path("Off")->set_active(true);
  EXPECT_EQ(s.find("Twin"), s.find_path("Off/Twin"));
}

TEST_F(Objects, LookupsKeepCreationOrderThroughManyDestructionsAndTagChanges) {
  // Twelve objects share a name and a tag; most go in several rounds, so the indexes close
  // their gaps more than once, and two change tag on the way.
  Scene& s = start([](Scene& s) {
    for (int i = 0; i < 12; ++i) s.create_inert("Twin").set_tag("Enemy");
  });
  // Taken before any destruction, so index i goes on meaning the same twin. Pointers to destroyed
  // twins stay in here and must only be compared, not dereferenced.
  std::vector<SceneObject*> twins(s.roots().begin(), s.roots().end());
  auto tagged = [&] {
    std::vector<SceneObject*> out{twins[0]};  // stale contents are replaced
    s.find_all_with_tag("Enemy", out);
    std::vector<int> at;
    for (SceneObject* o : out) at.push_back(static_cast<int>(std::find(twins.begin(), twins.end(), o) - twins.begin()));
    return at;
  };
  for (int i : {0, 2, 3, 5}) s.destroy(*twins[static_cast<std::size_t>(i)]);
  frames(1);
  EXPECT_EQ(tagged(), (std::vector<int>{1, 4, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(s.find("Twin"), twins[1]);
  // Losing the tag does not touch the name: twin 1 leaves the tag results yet stays the first
  // answer to find("Twin").
  twins[1]->set_tag("Untagged");
  twins[7]->set_tag("Untagged");
  for (int i : {4, 6, 8, 10}) s.destroy(*twins[static_cast<std::size_t>(i)]);
  frames(1);
  EXPECT_EQ(tagged(), (std::vector<int>{9, 11}));
  EXPECT_EQ(s.find_with_tag("Enemy"), twins[9]);
  EXPECT_EQ(s.find("Twin"), twins[1]);
  twins[7]->set_tag("Enemy");  // back between the two still there
  // Creation order decides, not the time of tagging, so 7 comes before 9 and 11.
  EXPECT_EQ(tagged(), (std::vector<int>{7, 9, 11}));
  for (int i : {1, 7, 9}) s.destroy(*twins[static_cast<std::size_t>(i)]);
  frames(1);
  EXPECT_EQ(tagged(), (std::vector<int>{11}));
  EXPECT_EQ(s.find("Twin"), twins[11]);
  s.destroy(*twins[11]);
  frames(1);
  EXPECT_TRUE(tagged().empty());
  EXPECT_EQ(s.find("Twin"), nullptr);
  EXPECT_EQ(s.find_all_with_tag("Enemy").size(), 0u);
}

TEST_F(Objects, SiblingsKeepTheirOrderWhenOthersAreDestroyedOrMoveAway) {
  Scene& s = start([](Scene& s) {
    SceneObject& parent = s.create_inert("P");
    for (int i = 0; i < 6; ++i) s.create_inert("C" + std::to_string(i), &parent);
    for (int i = 0; i < 4; ++i) s.create_inert("R" + std::to_string(i));
  });
  SceneObject& p = *s.find_path("P");
  auto names = [](const std::vector<SceneObject*>& list) {
    std::string out;
    for (SceneObject* o : list) out += o->name() + " ";
    return out;
  };
  for (const char* c : {"P/C0", "P/C2", "P/C3"}) s.destroy(*s.find_path(c));
  s.destroy(*s.find_path("R1"));
  frames(1);
  EXPECT_EQ(names(p.children()), "C1 C4 C5 ");
  EXPECT_EQ(p.child_count(), 3u);
  // The index counts the children that are left, not the places they were created in.
  EXPECT_EQ(p.child(1)->name(), "C4");
  EXPECT_EQ(names(s.roots()), "P R0 R2 R3 ");
  s.find_path("P/C4")->set_parent(nullptr);  // leaves a gap under P, joins the roots last
  s.find_path("R0")->set_parent(&p);
  EXPECT_EQ(names(p.children()), "C1 C5 R0 ");
  EXPECT_EQ(names(s.roots()), "P R2 R3 C4 ");
  s.destroy(*s.find_path("P/C5"));
  s.destroy(*s.find_path("R2"));
  frames(1);
  EXPECT_EQ(names(p.children()), "C1 R0 ");
  EXPECT_EQ(names(s.roots()), "P R3 C4 ");
  EXPECT_EQ(s.find_path("P/R0"), s.find("R0"));
  // C4 returns to its first parent but not to its earlier place: it joins last, after R0.
  s.find_path("C4")->set_parent(&p);
  EXPECT_EQ(names(p.children()), "C1 R0 C4 ");
  EXPECT_EQ(names(s.roots()), "P R3 ");
}

TEST_F(Objects, AWalkGoesDepthFirstInSceneOrderAndStopsWhenTold) {
  Scene& s = start([](Scene& s) {
    SceneObject& a = s.create_inert("A");
    s.create_inert("A2", &s.create_inert("A1", &a));
    s.create_inert("A3", &a);
    s.create_inert("B").set_active(false);
    s.create_inert("C");
  });
  std::vector<std::string> seen;
  s.walk([&](SceneObject& o) {
    seen.push_back(o.name());
    return true;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "A1", "A2", "A3", "B", "C"}));
  seen.clear();
  // Returning false ends the whole walk, not only the branch below the object: A3 has no children,
  // yet B and C are not visited.
  s.walk([&](SceneObject& o) {
    seen.push_back(o.name());
    return o.name() != "A3";
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "A1", "A2", "A3"}));
}

TEST_F(Objects, ReparentingKeepsTheWorldPose) {
  Scene& s = start([](Scene& s) {
    SceneObject& p = s.create_inert("P");
    p.set_local_position({10, 0, 0});
    p.set_local_rotation(quat_from_euler_degrees({0, 90, 0}));
    s.create_inert("Q").set_local_position({1, 2, 3});
  });
  SceneObject& p = *s.find_path("P");
  SceneObject& q = *s.find_path("Q");
  // The world position stays at (1, 2, 3), so the local one has to change: the offset from P is
  // (-9, 2, 3), and undoing P's yaw of 90 degrees makes that (-3, 2, -9) in P's space.
  ASSERT_TRUE(q.set_parent(&p));
  EXPECT_NEAR(glm::distance(q.position(), vec3(1, 2, 3)), 0.0f, 1e-5f);
  EXPECT_EQ(s.find_path("P/Q"), &q);
  // P keeps its yaw, so Q keeps its world offset of (-9, 2, 3) from P, which now stands at the
  // origin.
  p.set_position({0, 0, 0});
  EXPECT_NEAR(glm::distance(q.position(), vec3(-9, 2, 3)), 0.0f, 1e-4f);  // follows its parent
  // Yaw 90 degrees turns local forward (+z) to world +x.
  EXPECT_NEAR(glm::distance(p.forward(), vec3(1, 0, 0)), 0.0f, 1e-5f);
}

// Setting a pose takes the same result whichever way the object stands: a lone root, a root
// with a child (which follows it), a child; and after the child leaves, the lone root again.
TEST_F(Objects, SetPoseNormalizesAndMovesChildrenForEveryKindOfObject) {
  Scene& s = start([](Scene& s) {
    s.create_inert("Lone");
    SceneObject& parent = s.create_inert("Parent");
    s.create_inert("Child", &parent).set_local_position({0, 0, 1});
  });
  const glm::quat half_turn = quat_from_euler_degrees({0, 180, 0});
  // Parent comes twice: first with its child, then as a lone root, since the pass for Child
  // detaches it. The second time it already stands in the target pose, so the version has to rise
  // even for a set that changes next to nothing.
  for (const char* path : {"Lone", "Parent", "Parent/Child", "Parent"}) {
    SceneObject& o = *s.find_path(path);
    const std::uint64_t version = o.pose_version();
    o.set_rotation(half_turn * 3.0f);  // not unit length: stored normalized
    o.set_position({5, 1, 0});
    EXPECT_NEAR(glm::length(o.rotation()), 1.0f, 1e-6f) << path;
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // ignored.
    EXPECT_NEAR(std::abs(glm::dot(o.rotation(), half_turn)), 1.0f, 1e-5f) << path;
    EXPECT_NEAR(glm::distance(o.position(), vec3(5, 1, 0)), 0.0f, 1e-5f) << path;
    EXPECT_GT(o.pose_version(), version) << path;
    if (SceneObject* child = s.find_path("Parent/Child"); child && &o == s.find_path("Parent")) {
      // The child sits at local (0, 0, 1); the half turn about y makes that (0, 0, -1), added to
      // (5, 1, 0).
      EXPECT_NEAR(glm::distance(child->position(), vec3(5, 1, -1)), 0.0f, 1e-5f) << "its child, turned round";
    }
    if (std::string(path) == "Parent/Child") {
      ASSERT_TRUE(o.set_parent(nullptr));
    }
  }
}

// A parent that would make a cycle, or one in another scene, is a programming error.
struct BadParent {
  const char* what;                                                // the test name's last part
  std::function<SceneObject&(Scene& scene, Scene& other)> parent;  // for "P"; Q is P's child
  // Searched for as plain text in the log when NDEBUG is defined, but used as a regular expression
  // by EXPECT_DEATH otherwise, so characters special to patterns need care.
  const char* cause;
};
class RefusedParents : public Objects, public ::testing::WithParamInterface<BadParent> {};

TEST_P(RefusedParents, AreAProgrammingError) {
  Scene& s = start([](Scene& s) { s.create_inert("Q", &s.create_inert("P")); });
  Scene other(engine, "Other");
  SceneObject& p = *s.find_path("P");
  SceneObject& new_parent = GetParam().parent(s, other);
#ifdef NDEBUG
  // Without assertions the call must refuse and leave both links as they were: P stays a root and
  // Q stays its child.
  EXPECT_FALSE(p.set_parent(&new_parent));
  EXPECT_EQ(p.parent(), nullptr);
  EXPECT_EQ(s.find_path("P/Q")->parent(), &p);
  ASSERT_EQ(engine.log().count(LogLevel::Error), 1u);
  EXPECT_NE(std::prev(engine.log().end())->text.find(GetParam().cause), std::string::npos)
      << std::prev(engine.log().end())->text;
#else
  EXPECT_DEATH(p.set_parent(&new_parent), GetParam().cause);
#endif
}

// The last lambda turns "what" into the test's name, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedParents,
    ::testing::Values(BadParent{"ItsOwnChild", [](Scene& s, Scene&) -> SceneObject& { return *s.find_path("P/Q"); },
                                "set_parent: P cannot go under P/Q, itself or one of its children"},
                      BadParent{"Itself", [](Scene& s, Scene&) -> SceneObject& { return *s.find_path("P"); },
                                "set_parent: P cannot go under P, itself or one of its children"},
                      BadParent{"AnotherScenesObject",
                                [](Scene&, Scene& other) -> SceneObject& { return other.create_object("Far"); },
                                "set_parent: P cannot go under Far of another scene"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Objects, ActivationWakesOnceAndReportsEachChangeOfLiveness) {
  Scene& s = start([](Scene& s) {
    SceneObject& p = s.create_inert("P");
    p.set_active(false);
    add_probe(s.create_inert("C", &p), "c");
  });
  SceneObject& p = *s.find_path("P");
  SceneObject& c = *s.find_path("P/C");
  EXPECT_TRUE(c.active_self());
  EXPECT_FALSE(c.active_in_hierarchy());
  // P was off when C got its probe, so the journal holds only "created" so far. The first
  // activation wakes and enables C, the second only enables it. No start appears because no frame
  // is run.
  p.set_active(true);
  p.set_active(false);
  p.set_active(true);
  c.set_active(false);
  EXPECT_EQ(journal(),
            (std::vector<std::string>{"c:created", "c:awake", "c:enable", "c:disable", "c:enable", "c:disable"}));
}

TEST_F(Objects, ATemplateCopyIsPlacedWakesAndStartsBeforeItsFirstUpdate) {
  scenes->templates["Spark"] = [](Scene& s, SceneObject* parent) -> SceneObject& {
    SceneObject& root = s.create_inert("Spark", parent);
    s.create_inert("Glow", &root).set_local_position({0, 1, 0});
    add_probe(root, "spark");
    return root;
  };
  start([](Scene& s) { add_probe(s.create_inert("Host"), "host"); });
  std::string error;
  Template spark = engine.content().find_template("Spark", &error);
  ASSERT_FALSE(spark.empty()) << error;
  journal().clear();
  glm::quat rot = quat_from_euler_degrees({0, 90, 0});
  Ref<SceneObject> copy = engine.instantiate(spark, {5, 0, 0}, rot);
  ASSERT_TRUE(copy);
  EXPECT_NEAR(glm::distance(copy->position(), vec3(5, 0, 0)), 0.0f, 1e-5f);
  // Glow is one unit above the root, along the axis of the yaw, so the turn leaves its offset
  // unchanged.
  EXPECT_NEAR(glm::distance(copy->find_child("Glow")->position(), vec3(5, 1, 0)), 0.0f, 1e-5f);
  // One millisecond is too short to owe a physics step, so no fixed step mixes into the expected
  // order.
  frames(1, 0.001);
  // The copy wakes inside instantiate(), before the frame. Within the frame both starts come
  // before either update.
  EXPECT_EQ(journal(),
            (std::vector<std::string>{"spark:created", "spark:awake", "spark:enable", "host:start", "spark:start",
                                      "host:update", "spark:update", "host:late", "spark:late"}));
}

TEST_F(Objects, WithoutASceneSourceLoadsAndCopiesFailWithTheReason) {
  engine.set_content(nullptr);
  EXPECT_FALSE(engine.load_scene_now("First"));
  EXPECT_EQ(engine.scene(), nullptr);
  ASSERT_EQ(engine.log().count(LogLevel::Error), 1u);
  EXPECT_NE(std::prev(engine.log().end())->text.find("no scene source"), std::string::npos);
  std::string error;
  // content() stays callable without a source and answers with empty results, giving the reason
  // through the error text.
  EXPECT_TRUE(engine.content().find_template("Spark", &error).empty());
  EXPECT_NE(error.find("no scene source"), std::string::npos) << error;
  EXPECT_TRUE(engine.content().build_list().empty());
}

TEST_F(Objects, AMissingReferenceInAStepIsLoggedAndTheFrameGoesOn) {
  class UsesNone : public Behaviour {
   public:
    Ref<SceneObject> nothing;
    void update() override { nothing->set_active(false); }
  };
  Scene& s = start([](Scene& s) { add_probe(s.create_inert("A"), "a"); });
  s.find_path("A")->add_component<UsesNone>();
  journal().clear();
  frames(2, 0.001);
  // One line for each of the two frames: the exception ends only that update() call, and the
  // behaviour is run again in the next frame.
  EXPECT_EQ(log_lines(engine.log(), LogLevel::Error),
            Lines(2, "A: (unregistered component).update: a reference that reads as none was used"));
  // The late step follows update within a frame, so two of them show that both frames went on past
  // the error.
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "a:late"), 2);
}

TEST_F(Objects, ASceneLoadWaitsForTheFrameToEndAndSeesWhatWasWrittenBefore) {
  serve_first_and_second();
  g_written_after_request = 0;
  ASSERT_TRUE(engine.load_scene_now("First"));
  frames(1);
  auto& switcher = get<SceneSwitcher>("Holder");
  ASSERT_TRUE(invoke_operation(switcher, "Go", {}));
  EXPECT_TRUE(switcher.ran_to_end);
  EXPECT_EQ(engine.scene()->name(), "First");
  // The switch at the end of this frame destroys First, so the switcher reference above must not
  // be used after it.
  frames(1);
  EXPECT_EQ(engine.scene()->name(), "Second");
  EXPECT_EQ(engine.scene()->build_index(), 1);
  EXPECT_EQ(get<StaticReader>("Reader").seen, 42);
}

TEST_F(Objects, APublishedInstanceReadsAsNoneOnceItsSceneIsGone) {
  static Ref<SceneSwitcher> instance;  // as a game class's static Instance field
  serve_first_and_second();
  ASSERT_TRUE(engine.load_scene_now("First"));
  instance = &get<SceneSwitcher>("Holder");
  EXPECT_TRUE(instance);
  // This load switches at once, without a frame. Nothing here clears the static reference; it
  // reads as none because its target went with First.
  ASSERT_TRUE(engine.load_scene_now("Second"));
  EXPECT_FALSE(instance);
  EXPECT_THROW(instance->Go(), MissingReference);
}

TEST(WebAddresses, OnlyHttpAndHttpsWithoutControlCharactersAreOpened) {
  for (const char* ok : {"https://example.org/privacy", "HTTP://example.org", "http://a.b/c?d=e&f"})
    EXPECT_TRUE(is_web_address(ok)) << ok;
  // Refused for different reasons: another scheme, nothing after the scheme, a line break or space
  // inside, text before the scheme, and an empty string.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "ftp://x.org", "https://a.org/\n-x",
                          "https://a b.org", "-https://a.org", ""})
    EXPECT_FALSE(is_web_address(bad)) << bad;
}

TEST_F(Objects, OpeningAWebAddressGoesToTheHandlerOnlyWhenItIsOne) {
  std::vector<std::string> opened;
  // The handler holds a reference to the local vector, so the engine must not open an address once
  // this body has ended.
  engine.set_url_opener([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  EXPECT_TRUE(engine.open_url("https://example.org"));
  EXPECT_FALSE(engine.open_url("file:///etc/passwd"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org"});
}

TEST_F(Objects, WithoutAUrlOpenerAnAddressIsLoggedAndRefused) {
  // The address itself is acceptable, so the refusal comes from the absent handler alone, and it
  // is a warning, not an error.
  EXPECT_FALSE(engine.open_url("https://example.org/privacy"));
  ASSERT_EQ(engine.log().count(LogLevel::Warning), 1u);
  EXPECT_EQ(std::prev(engine.log().end())->text,
            "open_url: no URL handler is installed; https://example.org/privacy was not opened");
}

TEST_F(Objects, AFailedLoadLeavesTheRunningSceneAsItWas) {
  serve_first_and_second();
  scenes->scenes["Broken"] = nullptr;  // the source refuses it
  ASSERT_TRUE(engine.load_scene_now("First"));
  Ref<SceneObject> holder(engine.scene()->find_path("Holder"));
  // This only files the request. The failure shows at the end of the frame, and it must come
  // before anything of First is torn down.
  engine.load_scene("Broken");
  frames(1);
  EXPECT_EQ(engine.scene()->name(), "First");
  EXPECT_TRUE(holder);
  EXPECT_EQ(log_lines(engine.log(), LogLevel::Error),
            Lines{"scene 'Broken' was not loaded: no scene 'Broken' in this test"});
  engine.load_scene(1);
  frames(1);
  EXPECT_EQ(engine.scene()->name(), "Second");
  EXPECT_FALSE(holder);  // the old scene went with the switch
}

}  // namespace
}  // namespace mm::test
