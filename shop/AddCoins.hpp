#pragma once
// A coin pickup: adds `amount` to the float key `AddTo` when touched, then removes itself.
// The one that started last also names the level reward (key and amount), kept by value in
// InstanceReward so the reward is paid even after that pickup was collected.
#include <string>

#include "engine/core/behaviour.hpp"
#include "state/AddCoinsStatics.hpp"

namespace mm {

class AddCoins : public Behaviour, public AddCoinsStatics {
 public:
  std::string AddTo;        // the reward key
  std::string keyboardKey;  // carried in the data; nothing reads it
  float amount = 0.0f;      // coins per pickup, and per level reward
  bool OnCollision = false;
  bool OnTrigger = false;
  bool KeyBoard = false;  // carried in the data; nothing reads it

  void start() override;
  void on_collision_enter(const Collision& c) override;
  void on_trigger_enter(Collider& other) override;
  // Adds `amount` under `AddTo` in the store (the pickup and the level reward both pay this way).
  void pay() const;

  static void describe(TypeBuilder<AddCoins>& t);

 private:
  void collect();
};

}  // namespace mm
