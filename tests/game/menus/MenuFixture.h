// The shipped menu scene in a headless runtime: in-memory store with the first level and episode open (as the
// first launch leaves them), scripted input, and helpers for stars, pages, buttons and the return from a level.
#pragma once

#include <memory>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Layers.h"
#include "engine/input/InputState.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "game/core/LevelHooks.h"
#include "game/menus/EpisodePage.h"
#include "game/menus/LevelButton.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainPage.h"
#include "game/menus/MenuSeams.h"
#include "game/progress/SaveData.h"
#include "../progress/ProgressFixture.h"

namespace game::test {

class MenuFixture : public ProgressFixture {
protected:
    static constexpr double kDt = 1.0 / 60.0;
    using ID = EpisodeDefinitions::StoryEpisodeID;

    MenuFixture() : m_content(std::make_unique<quill::ContentLibrary>(QUILL_SOURCE_CONTENT_DIR)) {
        quill::ContentLibrary::SetCurrent(m_content.get());
        runtime->SetSceneSource(m_content.get());
        quill::Screen::Set(1080, 1920, 160.0f);
        m_input.SetTraced(false);
        quill::InputState::SetCurrent(&m_input);
        SaveData::SaveLevelLocked(Level("Ep001Level001"), false);
        SaveData::SaveEpisodeLocked(Episode(ID::KitchenI), false);
    }
    ~MenuFixture() override {
        runtime.reset();
        quill::Layers::Reset();
    }

    // Loads "MainMenu" and runs until the map's start routine has put the view on its saved page.
    void LoadMenu() {
        ASSERT_TRUE(runtime->LoadSceneNow("MainMenu"));
        Step(4, kDt);
        ASSERT_NE(Menu(), nullptr);
        ASSERT_NE(Selection(), nullptr);
        ASSERT_EQ(Selection()->EpisodePages().size(), 12u);
    }
    void Seconds(double s) { Step(static_cast<int>(s / kDt + 0.5), kDt); }

    static const EpisodeDefinition& Episode(ID id) { return EpisodeDefinitions::GetStoryEpisodeDefinition(id); }
    // Completes missions of the story levels in catalogue order until `stars` flags are set.
    static void GiveStars(int stars) {
        for (const LevelDefinition* level : LevelDefinitions::GetStoryLevelsAsList())
            for (const MissionDefinition& mission : level->Missions)
                if (SaveData::GetStarCount() < stars) SaveData::SaveLevelMissionCompleted(*level, mission);
    }
    // What the level state machine's completion leaves for the menu when `scene` was played to its end.
    void ReturnFromCompletedLevel(const std::string& scene) {
        GameManager::CurrentLevel = &Level(scene);
        const LevelDefinition* next = LevelDefinitions::GetNextLevel();
        if (next) {
            MenuHooks::NextLevelWasUnlockedAlready = !SaveData::GetLevelSaveData(*next).Locked;
            SaveData::SaveLevelLocked(*next, false);
        }
        MenuHooks::NextLevel = next;
    }

    MainMenu* Menu() const { return MainMenu::Instance.Get(); }
    LevelSelection* Selection() const { return Menu() ? Menu()->LevelSelection.Get() : nullptr; }
    EpisodePage* Page(ID id) const { return Selection()->EpisodePages()[static_cast<size_t>(id)].Get(); }
    // The button named after the level (hidden pages included).
    LevelButton* Button(const std::string& scene) const {
        for (const quill::Ref<EpisodePage>& p : Selection()->EpisodePages())
            for (const quill::Ref<LevelButton>& b : p->LevelButtons)
                if (b && b->GetGameObject().Name() == "LevelButton_" + scene) return b.Get();
        return nullptr;
    }
    quill::GameObject* Find(const std::string& path) const { return runtime->FindByPath(path); }
    bool Shown(const std::string& path) const {
        const quill::GameObject* o = Find(path);
        return o && o->ActiveInHierarchy();
    }
    static bool Shown(const quill::Ref<quill::GameObject>& o) { return o && o->ActiveInHierarchy(); }
    int CurrentPage() const { return Selection()->CurrentPage(); }

    quill::InputState& Input() { return m_input; }

private:
    std::unique_ptr<quill::ContentLibrary> m_content;
    quill::InputState m_input;
};

}  // namespace game::test
