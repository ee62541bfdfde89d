// The ways the walking character can die. The manager, the in-level pages and the character's sound and
// animation controllers all react to the cause; content names causes by their enumerator names.
#pragma once

#include <string>

namespace game {

enum class DeathCause : int { NotOnGround = 0, Burnt = 1, Squished = 2, Cut = 3, Drown = 4, Hit = 5 };

// "NotOnGround", "Burnt", ...: the content name.
std::string DeathCauseName(DeathCause cause);

}  // namespace game
