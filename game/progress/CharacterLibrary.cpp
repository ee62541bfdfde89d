#include "game/progress/CharacterLibrary.h"

#include "engine/content/TypeRegistry.h"
#include "game/level/LevelSetup.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "game/progress/SaveData.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CharacterLibrary>("CharacterLibrary", [](auto& t) {
    t.Field("Characters", &CharacterLibrary::Characters);
    t.Field("m_dontDestroyOnLoad", &CharacterLibrary::m_dontDestroyOnLoad);
});

// Entry 0 is every new player's character, and each entry's template must be a character model.
const bool kChecked = quill::ContentLibrary::AddComponentCheck<CharacterLibrary>(
    [](const CharacterLibrary& library, const quill::ContentLibrary::ObjectReport& report) {
        if (library.Characters.empty())
            report("CharacterLibrary.Characters", "the library needs at least one character (entry 0 is every new player's)");
        for (size_t i = 0; i < library.Characters.size(); ++i) {
            const std::string field = "CharacterLibrary.Characters[" + std::to_string(i) + "].Character";
            const quill::TemplateRef& character = library.Characters[i].Character;
            if (character.Empty())
                report(field, "the entry names no character template");
            else if (!level_setup::TemplateRootHas(character.Name(), "Character"))
                report(field, "the template \"" + character.Name() + "\" has no Character on its root");
        }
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
