// What the autoplay bot knows of the machines that kill without a deadly volume: a timed attacker's death spheres
// while its attack clip plays, and a sprinkler's jet or a concrete mixer's stream along its nozzle up to the first
// solid obstacle while either can kill. Expects the machines' components in the running scene; reads only their
// public state and the engine's physics queries.
#pragma once

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace game::bot {

// Which machine's kill zone the body standing on `foothold` (reaching `reach` around its centre at `height`)
// would be in, or nullptr.
const char* KillZoneAt(quill::Vec3 foothold, float height, float reach);

// For WaitClear on `object`: whether its machine is deadly now (an attacker while it attacks, a mixer while its
// stream kills); nothing when `object` carries neither. A sprinkler's jet is left to the foothold test, which
// keeps the feet out of it wherever it sweeps.
std::optional<bool> MachineDeadly(const quill::GameObject& object);

}  // namespace game::bot
