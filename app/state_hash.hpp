#pragma once
// The state of a run as one number, to tell two runs apart: the scene's objects in scene order
// (path, own and hierarchy active flags, world position and rotation rounded to 1e-4), every
// component's registered fields (numbers rounded to 1e-4, so a last-bit difference between
// builds does not count), the game-wide statics, the store's keys and values, game time and
// frame, and the random generator's state. state_text() is the same state as lines of text
// (to diff two runs); state_hash() is FNV-1a over it.
#include <cstdint>
#include <string>

namespace mm {

class Engine;
class Store;

std::string state_text(Engine& engine, const Store* store);
std::uint64_t state_hash(Engine& engine, const Store* store);
// 16 lowercase hex digits.
std::string hash_hex(std::uint64_t hash);

}  // namespace mm
