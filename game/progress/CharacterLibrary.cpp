#include "game/progress/CharacterLibrary.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "game/progress/SaveData.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CharacterLibrary>("CharacterLibrary", [](auto& t) {
    t.Field("Characters", &CharacterLibrary::Characters);
    t.Field("m_dontDestroyOnLoad", &CharacterLibrary::m_dontDestroyOnLoad);
});
}  // namespace

void CharacterLibrary::OnRegistered() {
    // A saved index outside the list (a build with fewer characters, an edited store) reads as entry 0; the key
    // is left as it is until the player picks a character.
    if (const CharacterLibraryItem* item = ItemAt(SaveData::GetCurrentCharacterIndex()))
        CurrentCharacter = item->Character;
    else
        quill::Log::Error("Couldn't find any character in the CharacterLibrary of \"" + GetGameObject().Path() + "\"");
}

const CharacterLibraryItem* CharacterLibrary::ItemAt(int index) const {
    if (Characters.empty()) return nullptr;
    if (index < 0 || static_cast<size_t>(index) >= Characters.size()) index = 0;
    return &Characters[static_cast<size_t>(index)];
}

quill::TemplateRef CharacterLibrary::GetCharacterByName(const std::string& name) const {
    // Compares with the entry's display name until the character component carries its own name.
    for (const CharacterLibraryItem& item : Characters)
        if (item.Name == name) return item.Character;
    quill::Log::Warning("Couldn't find Character by name " + name);
    return Characters.empty() ? quill::TemplateRef{} : Characters.front().Character;
}

}  // namespace game
