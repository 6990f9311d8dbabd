#pragma once
// The scenes the game loads by name. A shop item's `loadScene` and a trigger's `Scene` come
// from scene settings; the retry from a checkpoint reloads the active scene by build index.
#include <string_view>

namespace mm::scenes {

inline constexpr std::string_view kMainMenu = "MainMenu";
inline constexpr std::string_view kGamePlay = "GamePlay";
inline constexpr std::string_view kLevelSelection = "LevelSelection";
inline constexpr std::string_view kGamePlayTwo = "GamePlayTwo";
inline constexpr std::string_view kLevelSelectionRamp = "LevelSelectionRamp";
inline constexpr std::string_view kLevelSelectionTrack = "LevelSelectionTrack";
inline constexpr std::string_view kTesting = "Testing";
inline constexpr std::string_view kDayGame = "DayGame";

}  // namespace mm::scenes
