#pragma once

namespace mm {
class ScenarioRunner;
// touch TARGET OTHER: a trigger entry of OTHER's collider into TARGET, as a physics step reports it.
void add_physics_commands(ScenarioRunner& runner);
}  // namespace mm
