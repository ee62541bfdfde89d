// Game fixture for the progress tests: in-memory store, no current level or character before and after each
// test, and helpers to look levels up and to put a character library or mission tracker into the scene.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/core/GameManager.h"
#include "game/progress/CharacterLibrary.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/MissionManager.h"
#include "support/GameFixture.h"

namespace game::test {

class ProgressFixture : public GameFixture {
protected:
    ProgressFixture() {
        LevelDefinitions::Initialize();  // built once per run; whatever its first build logged is not this test's
        log.clear();
    }
    static const LevelDefinition& Level(const std::string& scene) {
        const LevelDefinition* def = LevelDefinitions::GetLevelDefinitionByLevelName(scene);
        EXPECT_NE(def, nullptr) << scene;
        return *def;
    }

    static CharacterLibraryItem Item(const std::string& templateName, const std::string& name,
                                     CharacterLibraryItem::UnlockType unlock = CharacterLibraryItem::UnlockType::Free) {
        return CharacterLibraryItem{quill::TemplateRef(templateName), name, unlock};
    }

    // A library on a new object of the active scene; its creation runs with the entries already set.
    CharacterLibrary* AddLibrary(std::vector<CharacterLibraryItem> items) {
        quill::Runtime::BuildScope build(*runtime);
        auto* library = quill::GameObject::Create("CharacterLibrary")->AddComponent<CharacterLibrary>();
        library->Characters = std::move(items);
        library->m_dontDestroyOnLoad = false;
        return library;
    }

    // A tracker for `scene` as the current level, as a level scene's load creates it.
    MissionManager* StartLevel(const std::string& scene) {
        GameManager::CurrentLevel = &Level(scene);
        return quill::GameObject::Create("MissionManager")->AddComponent<MissionManager>();
    }
};

}  // namespace game::test
