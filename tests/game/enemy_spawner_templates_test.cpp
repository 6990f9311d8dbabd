// The game's spawner templates (scenes/templates/EnemySpawner*.json): each spawns its kind of
// enemy, 60 s after it starts, within 5 m of itself. A bare stand-in of the tests takes the
// enemy template's name, so this checks the spawners' wiring without the enemies' own needs
// (the play scene's controllers, the navigation mesh).

#include "app/engine_setup.hpp"
#include "enemies/SpawnerEnemy.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

TEST(EnemySpawnerTemplates, EachSpawnsItsEnemyWithinFiveMetresAfterSixtySeconds) {
  struct Kind {
    const char* spawner;
    const char* enemy;
  };
  for (Kind k : {Kind{"EnemySpawnerAiming", "AimingEnemy"}, Kind{"EnemySpawnerChasing", "ChasingEnemy"},
                 Kind{"EnemySpawnerWandering", "WanderingEnemy"}}) {
    SCOPED_TRACE(k.spawner);
    Engine engine(EngineConfig{0, false});
    Content& content = install_content(engine, MM_CONTENT_DIR);
    register_all_types();
    engine.log().set_echo(false);
    std::string error;
    ASSERT_FALSE(content.add_template(k.enemy, nlohmann::json{{"name", k.enemy}, {"tag", "Enemy"}}, &error).empty())
        << error;
    auto scene =
        content.build_scene_from_json(engine, "Test",
                                      nlohmann::json::parse(R"({"objects": [{"template": ")" + std::string(k.spawner) +
                                                            R"(", "name": "Spawner", "position": [10, 0, 20]}]})"),
                                      "test.json", &error);
    ASSERT_TRUE(scene) << error;
    engine.start_scene(std::move(scene));
    engine.frame(0.25);
    SpawnerEnemy* s = engine.scene()->find_path("Spawner")->get_component<SpawnerEnemy>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Enemy.name(), k.enemy);
    EXPECT_EQ(s->Radiun, 5);
    for (int i = 0; i < 240; ++i) engine.frame(0.25);
    EXPECT_EQ(engine.scene()->find_all_with_tag("Enemy").size(), 0u);
    engine.frame(0.25);
    auto enemies = engine.scene()->find_all_with_tag("Enemy");
    ASSERT_EQ(enemies.size(), 1u);
    glm::vec3 off = enemies[0]->position() - glm::vec3(10, 0, 20);
    EXPECT_GE(off.x, -5.0f);
    EXPECT_LE(off.x, 4.0f);
    EXPECT_GE(off.z, -5.0f);
    EXPECT_LE(off.z, 4.0f);
  }
}

}  // namespace
}  // namespace mm::test
