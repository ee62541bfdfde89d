// One entry of the character list: the character's template (whose root object's name is its save key),
// the name shown on the selection page and how it is unlocked. Edited in the scene on the CharacterLibrary.
#pragma once

#include <string>

#include "engine/content/AssetRef.h"

namespace game {

struct CharacterLibraryItem {
    enum class UnlockType : int { Free = 0, Ad = 1, SC = 3 };

    // The template's name equals its root object's name in our content, so it serves as the save key.
    quill::TemplateRef Character;
    std::string Name;
    UnlockType Unlock = UnlockType::Free;
};

}  // namespace game
