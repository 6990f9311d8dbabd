#pragma once
// One entry of the shop's catalogue: plain data filled in the scene, not a behaviour.
#include <string>

#include "engine/core/template.hpp"

namespace mm {

template <class T>
class TypeBuilder;

struct Item {
  Template prefab;                    // the model shown on the platform in 3-D mode
  std::string sprite;                 // the picture shown in 2-D mode (a picture name)
  int imageWidth = 100;               // UI units, the picture's rectangle in 2-D mode
  int imageHeight = 100;              // UI units
  std::string itemName;               // shown on screen, and the entry's unlock key
  float itemPrice = 0.0f;             // coins
  bool doNotUnlockWithCoins = false;  // cannot be bought; an UnlockItem pickup in play unlocks it
  bool loadDefaultScene = false;      // carried in the data; nothing reads it
  std::string loadScene;              // the scene the play button loads while this entry is shown
  bool hasDescription = false;
  std::string description;

  static void describe(TypeBuilder<Item>& t);
};

}  // namespace mm
