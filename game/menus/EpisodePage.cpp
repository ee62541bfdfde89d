/*
 * Fills the page of one story episode and switches it between its levels, unlockable, locked and
 * prewarm contents. OnFirstFrame collects the child buttons, the mission rows and the definition,
 * then ReInitialize picks a state from the lock and the episode type, and can be run again when
 * either the lock or the stars change. GoToPrewarm stores the chosen level and turns to its
 * missions, Play loads that stored level, and ClosePrewarm turns back. UnlockViaSC charges the
 * price that SetRequiredStars stored when the locked state was set up.
 */
#include "game/menus/EpisodePage.h"

#include <algorithm>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "game/audio/AudioManager.h"
#include "game/core/Constants.h"
#include "game/core/DelayAction.h"
#include "game/core/GameManager.h"
#include "game/core/SceneController.h"
#include "game/ingame_ui/CurrencyStorePage.h"
#include "game/ingame_ui/MissionUIItem.h"
#include "game/menus/LevelButton.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/MainMenu.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/ResourceManager.h"
#include "game/progress/SaveData.h"

namespace game {
namespace {
using ID = EpisodeDefinitions::StoryEpisodeID;
const bool kEpisodeIDs = quill::RegisterEnum<ID>({
    {"KitchenI", ID::KitchenI}, {"KitchenII", ID::KitchenII}, {"KitchenBoss", ID::KitchenBoss},
    {"BackyardI", ID::BackyardI}, {"BackyardII", ID::BackyardII}, {"BackyardBoss", ID::BackyardBoss},
    {"GymI", ID::GymI}, {"GymII", ID::GymII}, {"GymBoss", ID::GymBoss},
    {"DrivewayI", ID::DrivewayI}, {"DrivewayII", ID::DrivewayII}, {"DrivewayBoss", ID::DrivewayBoss},
});

const bool kRegistered = quill::TypeRegistry::Register<EpisodePage>("EpisodePage", [](auto& t) {
    t.Field("m_episode", &EpisodePage::m_episode);
    t.Field("m_levelContent", &EpisodePage::m_levelContent);
    t.Field("m_prewarmContent", &EpisodePage::m_prewarmContent);
    t.Field("m_unlockableContent", &EpisodePage::m_unlockableContent);
    t.Field("m_lockedContent", &EpisodePage::m_lockedContent);
    t.Field("m_levelsParent", &EpisodePage::m_levelsParent);
    t.Field("m_missionsParent", &EpisodePage::m_missionsParent);
    t.Field("m_episodeTopics", &EpisodePage::m_episodeTopics);
    t.Field("m_prewarmTopic", &EpisodePage::m_prewarmTopic);
    t.Field("m_currentStarsText", &EpisodePage::m_currentStarsText);
    t.Field("m_requiredStarsText", &EpisodePage::m_requiredStarsText);
    t.Field("m_priceText", &EpisodePage::m_priceText);
    t.Field("m_idleAnimator", &EpisodePage::m_idleAnimator);
    t.Field("m_idleClip", &EpisodePage::m_idleClip);
    t.Field("m_pageSwitchAnimator", &EpisodePage::m_pageSwitchAnimator);
    t.Field("m_unlockWithSCAudio", &EpisodePage::m_unlockWithSCAudio);
    t.Operation("ReInitialize", &EpisodePage::ReInitialize);
    t.Operation("UnlockViaSC", &EpisodePage::UnlockViaSC);
    t.Operation("ClosePrewarm", &EpisodePage::ClosePrewarm);
    t.Operation("Play", &EpisodePage::Play);
    t.Operation("SetIdleAnimation", &EpisodePage::SetIdleAnimation);
});

void SetNumber(const quill::Ref<quill::Text>& text, int value) {
    if (quill::Text* t = text.Get()) t->SetText(std::to_string(value));
}

// Looks at direct children only and skips those without the component. The order of the children
// is the order of the result, and levels and missions are matched to it by position: a button, a
// decoration and another button give buttons 0 and 1. No parent gives an empty list.
template <class T>
std::vector<quill::Ref<T>> ChildComponents(const quill::Ref<quill::GameObject>& parent) {
    std::vector<quill::Ref<T>> out;
    if (const quill::GameObject* p = parent.Get())
        for (quill::Transform* child : p->GetTransform().Children())
            if (T* c = child->GetGameObject().GetComponent<T>()) out.emplace_back(c);
    return out;
}
}  // namespace

void EpisodePage::OnFirstFrame() {
    LevelButtons = ChildComponents<LevelButton>(m_levelsParent);
    m_missionItems = ChildComponents<MissionUIItem>(m_missionsParent);
    // Each button gets its page before ReInitialize below sets the buttons up.
    for (const quill::Ref<LevelButton>& b : LevelButtons)
        if (LevelButton* button = b.Get()) button->EpisodePage = this;
    m_levelSelection = GetGameObject().GetComponentInParent<LevelSelection>(true);
    if (!m_levelSelection) quill::Log::Error("Couldn't find LevelSelection above " + GetGameObject().Path() + "!");
    // Only the address is kept, so the definition has to outlive the page.
    m_epDef = &EpisodeDefinitions::GetStoryEpisodeDefinition(m_episode);
    // Added under a fixed name, which SetIdleAnimation looks up; without a clip that method does
    // nothing.
    if (quill::Animation* idle = m_idleAnimator.Get(); idle && !m_idleClip.Empty())
        idle->AddClip(kIdleClipName, m_idleClip);
    ReInitialize();
}

void EpisodePage::ReInitialize() {
    // Unset until the first frame has run, so an earlier call from outside is ignored.
    if (!m_epDef) return;
    // A delayed SetContentLocked from an earlier call could otherwise fire after the episode was
    // unlocked and cover its levels.
    StopRoutine(m_lockedRoutine);
    SetEpisodeTopic(m_epDef->Name);
    const LevelSelection* selection = m_levelSelection.Get();
    // A page with no LevelSelection above it falls back to the lock stored in the save.
    const bool locked = selection ? selection->IsEpisodeLocked(*m_epDef) : SaveData::GetEpisodeSaveData(*m_epDef).Locked;
    if (!locked && m_epDef->Type == EpisodeDefinition::EpisodeType::Levels) InitializeLevelsUnlockedState();
    else if (!locked && m_epDef->Type == EpisodeDefinition::EpisodeType::Boss) InitializeBossUnlockedState();
    else InitializeLockedState();
}

// Pairs levels with buttons by position, and never goes past the episode's levels. Asked for 5
// with 3 levels and 2 buttons, it sets up two, logs the third as missing and ends.
void EpisodePage::InitializeButtons(size_t count) {
    const std::vector<const LevelDefinition*> levels = LevelDefinitions::GetLevelDefinitionsFromEpisode(*m_epDef);
    count = std::min(count, levels.size());
    for (size_t i = 0; i < count; ++i) {
        LevelButton* button = i < LevelButtons.size() ? LevelButtons[i].Get() : nullptr;
        if (!button) {
            quill::Log::Error("Couldn't find LevelButton for " + levels[i]->Scene + " on " + GetGameObject().Path() + "!");
            continue;
        }
        button->GetGameObject().SetName("LevelButton_" + levels[i]->Scene);
        button->Initialize(*levels[i]);
    }
}

void EpisodePage::InitializeLevelsUnlockedState() {
    SetContentUnlocked();
    const std::vector<const LevelDefinition*> levels = LevelDefinitions::GetLevelDefinitionsFromEpisode(*m_epDef);
    // An unlocked episode must have a level to start with, so the first one is opened in the save
    // before the buttons are set up.
    if (!levels.empty()) SaveData::SaveLevelLocked(*levels.front(), false);
    InitializeButtons(levels.size());
}

void EpisodePage::InitializeBossUnlockedState() {
    SetContentUnlocked();
    const std::vector<const LevelDefinition*> levels = LevelDefinitions::GetLevelDefinitionsFromEpisode(*m_epDef);
    if (!levels.empty()) SaveData::SaveLevelLocked(*levels.front(), false);
    // A boss episode sets up a single button, for its first level.
    InitializeButtons(1);
}

void EpisodePage::InitializeLockedState() {
    // Counts by buttons here, not by levels, so a locked page with fewer buttons than levels logs
    // no error for the rest.
    InitializeButtons(LevelButtons.size());
    SetRequiredStars();
    // The delayed switch runs as a routine only on an active page; an inactive one changes its
    // content at once.
    if (GetGameObject().ActiveInHierarchy())
        m_lockedRoutine = StartRoutine(DelayAction([this] { SetContentLocked(); }, kLockedContentDelay));
    else SetContentLocked();
}

void EpisodePage::SetContentUnlocked() {
    quill::SetActive(m_levelContent, true);
    quill::SetActive(m_lockedContent, false);
    quill::SetActive(m_unlockableContent, false);
}

// Chooses between two locked looks: the offer to unlock when the previous episode is open, and the
// plain lock otherwise. All contents go off first, so only the chosen one of the three remains.
void EpisodePage::SetContentLocked() {
    quill::SetActive(m_levelContent, false);
    quill::SetActive(m_lockedContent, false);
    quill::SetActive(m_unlockableContent, false);
    if (m_epDef && !EpisodeDefinitions::IsPreviousStoryEpisodeLocked(*m_epDef))
        quill::SetActive(m_unlockableContent, true);
    else quill::SetActive(m_lockedContent, true);
}

void EpisodePage::SetEpisodeTopic(const std::string& topic) {
    for (const quill::Ref<quill::Text>& t : m_episodeTopics)
        if (quill::Text* text = t.Get()) text->SetText(topic);
}

void EpisodePage::SetIdleAnimation(bool animate) {
    quill::Animation* idle = m_idleAnimator.Get();
    if (!idle || !idle->State(kIdleClipName)) return;
    if (animate) {
        idle->Play(kIdleClipName);
        return;
    }
    // Rewinding and sampling at time 0 before the stop puts the page back in the clip's first
    // pose; a stop alone could leave it in the middle of a movement.
    idle->Rewind(kIdleClipName);
    idle->Sample(kIdleClipName, 0.0f);
    idle->Stop(kIdleClipName);
}

// The price is the number of missing stars times the value of one star: with 30 required and 24
// owned, 6 times SingleStarSCValue. It is stored as well as shown, so the purchase charges the
// number the player saw.
void EpisodePage::SetRequiredStars() {
    if (!m_epDef) return;
    const int stars = SaveData::GetStarCount();
    m_unlockPrice = (m_epDef->StarsRequired - stars) * Constants::SingleStarSCValue;
    SetNumber(m_currentStarsText, stars);
    SetNumber(m_requiredStarsText, m_epDef->StarsRequired);
    SetNumber(m_priceText, m_unlockPrice);
}

bool EpisodePage::HasEnoughStars() const {
    return m_epDef && SaveData::GetStarCount() >= m_epDef->StarsRequired;
}

void EpisodePage::UnlockViaSC() {
    if (!m_epDef) return;
    if (ResourceManager::HasEnoughSC(m_unlockPrice)) {
        // The lock is saved before CheckLocks so that the refresh can find the episode open, and
        // the price is taken after the unlock, so an interruption between them does not charge for
        // a locked episode.
        SaveData::SaveEpisodeLocked(*m_epDef, false);
        if (LevelSelection* selection = m_levelSelection.Get()) selection->CheckLocks();
        ResourceManager::DeductSC(m_unlockPrice);
        if (AudioManager* audio = AudioManager::Instance.Get(); audio && m_unlockWithSCAudio.IsValid())
            audio->PlaySFX(m_unlockWithSCAudio);
        return;
    }
    // With too few sugar cubes nothing is unlocked or charged; the player is taken to the store
    // instead.
    if (CurrencyStorePage* store = CurrencyStorePage::Get()) store->OpenStore();
    if (MainMenu* menu = MainMenu::Instance.Get()) menu->HideMainPage(false);
}

// Prepares the missions of one level and starts the turn to them. The topic and rows are filled
// before PageSwitch activates their content, so old text does not show. Only the address of the
// level is kept for Play, so it must outlive the page.
void EpisodePage::GoToPrewarm(const LevelDefinition& def) {
    LevelSelection::InPrewarm = true;
    LevelSelection* selection = m_levelSelection.Get();
    if (selection) {
        selection->HideArrows();
        selection->SaveCurrentEpisode();
    }
    m_currentLevelDef = &def;
    if (selection) selection->SetScrollRectEnabled(false);
    // A level with Index 3 reads "关卡 3 - 任务".
    if (quill::Text* topic = m_prewarmTopic.Get()) topic->SetText("关卡 " + std::to_string(def.Index) + " - 任务");
    InitializeMissions(def);
    m_pageSwitchRoutine.Restart(*this, PageSwitch(true));
}

void EpisodePage::ClosePrewarm() {
    // Cleared before the arrows are updated, so that prewarm already counts as over while they are
    // worked out.
    LevelSelection::InPrewarm = false;
    if (LevelSelection* selection = m_levelSelection.Get()) {
        selection->UpdateArrows();
        selection->SetScrollRectEnabled(true);
    }
    m_pageSwitchRoutine.Restart(*this, PageSwitch(false));
}

// Starts the turn from its beginning and swaps the contents only after the delay, while the
// animation is under way. Both directions share one routine slot, so closing soon after opening
// replaces the pending swap and the last request decides what is shown.
quill::Routine EpisodePage::PageSwitch(bool toPrewarm) {
    if (quill::Animation* turn = m_pageSwitchAnimator.Get(); turn && !turn->DefaultClip().empty())
        turn->PlayRestart(turn->DefaultClip());
    co_await quill::Seconds{kPageSwitchDelay};
    quill::SetActive(m_prewarmContent, toPrewarm);
    quill::SetActive(m_levelContent, !toPrewarm);
}

// Does nothing until GoToPrewarm has chosen a level. CurrentLevel is set before the load is
// requested, so the new scene can read which level it is.
void EpisodePage::Play() {
    const LevelDefinition* level = m_currentLevelDef;
    if (!level) return;
    GameManager::CurrentLevel = level;
    SceneController::LoadSceneWithLoadingScreen(level->Scene);
}

// Missions and rows are paired by position up to the shorter list: 3 missions on 2 rows fill both
// rows and leave the third mission out.
void EpisodePage::InitializeMissions(const LevelDefinition& def) {
    for (size_t i = 0; i < def.Missions.size() && i < m_missionItems.size(); ++i)
        if (MissionUIItem* row = m_missionItems[i].Get())
            row->Initialize(def.Missions[i], SaveData::IsMissionCompleted(def, def.Missions[i]));
}

}  // namespace game
