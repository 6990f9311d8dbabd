#pragma once
// Game-wide values: static fields that live for the whole run, keep their values across
// scene loads, start at 0 / false / none, and are never stored. Each state/<Class>Statics.hpp
// holds the statics of the game class of that name; the class derives from its
// <Class>Statics, so code reads them as LevelHandlerImpossible::levelNo1. Code that only
// needs a value includes that one header, not the class.
//
// Published instances: a behaviour stores itself in its class's `Instance` when it starts (the
// character controller when it wakes). They are handles: once their scene is gone they read
// as none. A later instance overwrites an earlier one; nothing clears them.

namespace mm {

// Registers the value statics (LevelHandlerImpossible.levelNo1, Main.PlayerNum,
// ScoreCount.PlayerScore, PlayerScript.isChkPoint/isStart/Pos/Rot) under their class names
// for the scenario runner and the console. Published instances are registered with their
// behaviours, which know their own types.
void register_game_state();

}  // namespace mm
