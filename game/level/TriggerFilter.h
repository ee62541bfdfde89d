// Which entering objects may set off a level trigger besides the character: those whose TriggerableObject
// identifier a trigger lists. Shared by every trigger volume that accepts listed objects.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "game/level/TriggerableObject.h"

namespace game {

// Whether `object` carries a TriggerableObject whose identifier is one of `identifiers`.
inline bool IsListedTriggerable(const std::vector<int>& identifiers, const quill::GameObject& object) {
    const TriggerableObject* triggerable = object.GetComponent<TriggerableObject>();
    if (!triggerable) return false;
    for (int id : identifiers)
        if (id == triggerable->m_identifierIndex) return true;
    return false;
}

}  // namespace game
