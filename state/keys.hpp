#pragma once
// Every key the game reads or writes in the persistent store. Values are 32-bit ints or
// floats; a key never written reads 0. Unlock keys come from scene settings (the entries'
// `itemName`) and are not listed here.
#include <string>
#include <string_view>

namespace mm::keys {

// int, 0..10: levels unlocked; raised on level complete when the level is past it.
inline constexpr std::string_view kCount1 = "count1";
// int: coin count shown by the second main menu; nothing in the game writes it.
inline constexpr std::string_view kCoinCount = "Coincount";
// int: level chosen in the main menu; written, never read.
inline constexpr std::string_view kLevelSelected = "LevelSelected";
// int: character number chosen in the main menu; written, never read.
inline constexpr std::string_view kPlayer = "Player";
// int: set to 0 each time the player object starts.
inline constexpr std::string_view kDimond = "dimond";
// int: retries from a checkpoint still allowed.
inline constexpr std::string_view kStar = "star";

// float: the player's coins. The play scene's coin pickups and level reward pay into it
// (AddCoins.AddTo) and the garage shop spends from it (ItemManager.saveCoinsAs); both are
// scene settings that must name this key.
inline constexpr std::string_view kCoins = "Coins";
// int: the shop entry selected in shop `manager` (also the item used in play).
std::string selected_item(int manager);
// int, 1 = main-menu level button enabled; button i (from 0) uses n = i + 2.
std::string level(int n);

// float, 0..1: master sound volume of the settings panel; absent: 1.
inline constexpr std::string_view kSettingsVolume = "SettingsVolume";
// int: 1 music on, 0 off; absent: on.
inline constexpr std::string_view kSettingsMusic = "SettingsMusic";
// int: graphics quality, 0 low, 1 medium, 2 high; absent: high.
inline constexpr std::string_view kSettingsQuality = "SettingsQuality";

}  // namespace mm::keys
