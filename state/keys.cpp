/*
 * Builds numbered store keys: selected_item(3) gives "selectedItem3", level(2) gives "Level2".
 */
#include "state/keys.hpp"

namespace mm {

std::string keys::selected_item(int manager) { return "selectedItem" + std::to_string(manager); }
std::string keys::level(int n) { return "Level" + std::to_string(n); }

}  // namespace mm
