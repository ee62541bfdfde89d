// The playable characters in display order (entry 0 is every new player's character) and the one being
// played. Expects at least one entry in the scene; the chosen one is read from the saved index at creation.
#pragma once

#include <string>
#include <vector>

#include "engine/content/AssetRef.h"
#include "game/core/SingletonBehaviour.h"
#include "game/progress/CharacterLibraryItem.h"

namespace game {

class CharacterLibrary : public SingletonBehaviour<CharacterLibrary> {
public:
    std::vector<CharacterLibraryItem> Characters;

    // The character template the player plays with; kept across scene loads, reset by each new library.
    static inline quill::TemplateRef CurrentCharacter;

    static void SetCurrentCharacter(const quill::TemplateRef& character) { CurrentCharacter = character; }

    // The first entry whose name equals `name`, else entry 0 after a warning (empty without entries).
    quill::TemplateRef GetCharacterByName(const std::string& name) const;

    // The entry at `index`; an index outside the list reads as entry 0 (nullptr when the list is empty).
    const CharacterLibraryItem* ItemAt(int index) const;

protected:
    void OnRegistered() override;
};

}  // namespace game
