#include "enemies/MoveRandomly.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/data/registry.hpp"
#include "enemies/EnemySteps.hpp"

namespace mm {

namespace {
constexpr float kNoticeDistance = 550.0f;  // m, straight line: the player is ignored at or beyond this
constexpr int kSquareHalf = 300;           // m: random points in [-300, 300) on x and z, height 0
}  // namespace

void MoveRandomly::start() {
  anim = object().get_component<Animator>();
  navMeshAgent = object().get_component<NavMeshAgent>();
  weapon = object().get_component<WeaponController>();
  path = NavMeshPath{};
  players_ = enemy_steps::player_list(engine());
  if (!navMeshAgent)
    log().warningf("MoveRandomly on '{}': no NavMeshAgent on the object; it picks points but cannot walk to them",
                   object().path());
}

void MoveRandomly::fixed_update() { enemy_steps::refresh_player(player, players_); }

glm::vec3 MoveRandomly::getNewRandomPosition() {
  const int x = random().range(-kSquareHalf, kSquareHalf);
  const int z = random().range(-kSquareHalf, kSquareHalf);
  return {static_cast<float>(x), 0.0f, static_cast<float>(z)};
}

void MoveRandomly::GetNewPath() {
  Target = getNewRandomPosition();
  if (NavMeshAgent* agent = navMeshAgent.get()) agent->SetDestination(Target);
}

bool MoveRandomly::plan_path() {
  NavMeshAgent* agent = navMeshAgent.get();
  return agent && agent->CalculatePath(Target, path);
}

Sequence MoveRandomly::DoSomething() {
  inCoRoutine = true;
  const std::uint64_t began = time().frame;
  co_await wait(timeForNewPath);
  // A wait of 0 s falls due in the frame it began; the wait always lasts into a later frame,
  // so the sequence runs at most every other frame.
  if (time().frame == began) co_await next_frame();
  GetNewPath();
  validPath = plan_path();
  if (!validPath) log().info("found invalid path");
  while (!validPath) {
    co_await next_frame();
    GetNewPath();
    validPath = plan_path();
  }
  inCoRoutine = false;
}

void MoveRandomly::update() {
  if (!inCoRoutine) start_sequence(DoSomething());
  enemy_steps::chase_frame(*this, kNoticeDistance);
}

void MoveRandomly::describe(TypeBuilder<MoveRandomly>& t) {
  using M = MoveRandomly;
  t.field("navMeshAgent", &M::navMeshAgent)
      .field("path", &M::path)
      .field("timeForNewPath", &M::timeForNewPath)
      .field("inCoRoutine", &M::inCoRoutine)
      .field("Target", &M::Target)
      .field("validPath", &M::validPath)
      .field("anim", &M::anim)
      .field("player", &M::player)
      .field("TargetTag", &M::TargetTag)
      .field("Distance", &M::Distance)
      .field("indexWeapon", &M::indexWeapon)
      .field("target", &M::target)
      .field("weapon", &M::weapon)
      .field("timeAIattack", &M::timeAIattack)
      .op("GetNewPath", &M::GetNewPath);
}

}  // namespace mm
