// Copies of live objects: the whole hierarchy with its registered components and their designer values.
// References inside the copied tree are re-pointed to the copy; references to anything else are kept.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace quill {

// The copy's creation and enable callbacks run inside the call. Components whose type isn't registered are
// not copied (a warning names them). The copy keeps the original's name and activation.
// At the original's world pose, at the active scene's root.
GameObject* InstantiateCopy(const GameObject& original);
// At a world position and rotation (the original's local scale), under `parent` when given.
GameObject* InstantiateCopy(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
// Under `parent` with local position zero, no rotation and scale 1.
GameObject* InstantiateCopyUnder(const GameObject& original, Transform& parent);

}  // namespace quill
