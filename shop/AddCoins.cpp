/*
 * Publishes a coin pickup when it starts and pays it out on touch: either contact callback, if its
 * flag is set, goes through collect(), which adds the coins to the store and destroys the object.
 */
#include "shop/AddCoins.hpp"

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/store/store.hpp"

namespace mm {

void AddCoins::start() {
  Instance = this;
  InstanceReward = AddCoinsReward{AddTo, amount};
}

void AddCoins::pay() const {
  Store& store = engine().store();
  // Adds to the stored balance: 10 in the store and an amount of 5 leave 15.
  store.set_float(AddTo, store.get_float(AddTo) + amount);
}

void AddCoins::collect() {
  // pay() reads this object's fields, so it comes before the object is given up.
  pay();
  scene().destroy(object());
}

void AddCoins::on_collision_enter(const Collision&) {
  if (OnCollision) collect();
}

void AddCoins::on_trigger_enter(Collider&) {
  if (OnTrigger) collect();
}

void AddCoins::describe(TypeBuilder<AddCoins>& t) {
  t.field("AddTo", &AddCoins::AddTo)
      .field("keyboardKey", &AddCoins::keyboardKey)
      .field("amount", &AddCoins::amount)
      .field("OnCollision", &AddCoins::OnCollision)
      .field("OnTrigger", &AddCoins::OnTrigger)
      .field("KeyBoard", &AddCoins::KeyBoard)
      .static_field("Instance", &AddCoins::Instance);
}

}  // namespace mm
