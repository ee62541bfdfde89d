/*
 * Keeps one episode's page in step with the saved progress and switches it between level, unlock
 * offer and locked look. ReInitialize is the central pass: it reads the lock state, prepares the
 * button and price, then picks the content. It runs on the first frame and again whenever
 * RacingMenu::CheckLocks goes through the pages. UnlockViaSC saves the new state and triggers that
 * pass through the menu; Play uses the level the pass left in m_currentLevelDef.
 */
#include "game/racing/RacingEpisodePage.h"

#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "game/audio/AudioManager.h"
#include "game/core/Constants.h"
#include "game/core/DelayAction.h"
#include "game/core/GameManager.h"
#include "game/core/SceneController.h"
#include "game/ingame_ui/CurrencyStorePage.h"
#include "game/menus/LevelButton.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/ResourceManager.h"
#include "game/progress/SaveData.h"
#include "game/racing/RacingMenu.h"

namespace game {
namespace {
using ID = EpisodeDefinitions::RacingEpisodeID;
const bool kEpisodeIDs = quill::RegisterEnum<ID>(
    {{"RacingKitchen", ID::RacingKitchen}, {"RacingYard", ID::RacingYard}, {"RacingGym", ID::RacingGym}});

const bool kRegistered = quill::TypeRegistry::Register<RacingEpisodePage>("RacingEpisodePage", [](auto& t) {
    t.Field("m_episode", &RacingEpisodePage::m_episode);
    t.Field("m_levelContent", &RacingEpisodePage::m_levelContent);
    t.Field("m_unlockableContent", &RacingEpisodePage::m_unlockableContent);
    t.Field("m_lockedContent", &RacingEpisodePage::m_lockedContent);
    t.Field("m_episodeTopics", &RacingEpisodePage::m_episodeTopics);
    t.Field("m_lvlBtn", &RacingEpisodePage::m_lvlBtn);
    t.Field("m_currentStarsText", &RacingEpisodePage::m_currentStarsText);
    t.Field("m_requiredStarsText", &RacingEpisodePage::m_requiredStarsText);
    t.Field("m_priceText", &RacingEpisodePage::m_priceText);
    t.Field("m_unlockWithSCAudio", &RacingEpisodePage::m_unlockWithSCAudio);
    t.Operation("ReInitialize", &RacingEpisodePage::ReInitialize);
    t.Operation("UnlockViaSC", &RacingEpisodePage::UnlockViaSC);
    t.Operation("Play", &RacingEpisodePage::Play);
});

void SetText(const quill::Ref<quill::Text>& text, const std::string& value) {
    if (quill::Text* t = text.Get()) t->SetText(value);
}

// Null for an episode without levels, so callers must check. The pointer is copied out of the
// local list and does not depend on that list staying alive.
const LevelDefinition* FirstLevel(const EpisodeDefinition& ep) {
    const std::vector<const LevelDefinition*> levels = LevelDefinitions::GetLevelDefinitionsFromEpisode(ep);
    return levels.empty() ? nullptr : levels.front();
}
}  // namespace

void RacingEpisodePage::OnFirstFrame() {
    m_racingMenu = GetGameObject().GetComponentInParent<RacingMenu>(true);
    if (!m_racingMenu) quill::Log::Error("Couldn't find RacingMenu above " + GetGameObject().Path() + "!");
    m_epDef = &EpisodeDefinitions::GetRacingEpisodeDefinition(m_episode);
    ReInitialize();
}

void RacingEpisodePage::ReInitialize() {
    // CheckLocks can reach a page before its first frame has set m_epDef; skipping is harmless, as
    // OnFirstFrame runs this pass itself.
    if (!m_epDef) return;
    // A delayed SetContentLocked from an earlier pass must not fire after this one, or it would
    // put the locked look over a page that has just been unlocked.
    StopRoutine(m_lockedRoutine);
    for (const quill::Ref<quill::Text>& topic : m_episodeTopics) SetText(topic, m_epDef->Name);
    if (RacingMenu::IsEpisodeLocked(*m_epDef)) {
        InitializeButton();
        SetRequiredStars();
        // The delayed switch is used only on an active page; an inactive one changes its content
        // at once.
        if (GetGameObject().ActiveInHierarchy())
            m_lockedRoutine = StartRoutine(DelayAction([this] { SetContentLocked(); }, kLockedContentDelay));
        else SetContentLocked();
    } else {
        SetContentUnlocked();
        // Saved before the button is initialised, so that anything the button reads from the save
        // already finds the first level open.
        if (const LevelDefinition* first = FirstLevel(*m_epDef)) SaveData::SaveLevelLocked(*first, false);
        InitializeButton();
    }
    // Read after both branches have initialised the button. Without a button this becomes null and
    // Play does nothing.
    const LevelButton* button = m_lvlBtn.Get();
    m_currentLevelDef = button ? button->LevelDefinition : nullptr;
}

void RacingEpisodePage::InitializeButton() {
    const LevelDefinition* first = FirstLevel(*m_epDef);
    LevelButton* button = m_lvlBtn.Get();
    if (!first || !button) {
        quill::Log::Error("Couldn't find the level button of " + GetGameObject().Path() + "!");
        return;
    }
    button->GetGameObject().SetName("LevelButton_" + first->Scene);
    button->Initialize(*first);
}

void RacingEpisodePage::SetRequiredStars() {
    if (!m_epDef) return;
    const int stars = SaveData::GetStarCount();
    // The price covers only the missing stars: with 30 required and 24 owned it is 6 times
    // SingleStarSCValue. UnlockViaSC later charges this stored value, so it has to match the text
    // shown.
    m_unlockPrice = (m_epDef->StarsRequired - stars) * Constants::SingleStarSCValue;
    SetText(m_currentStarsText, std::to_string(stars));
    SetText(m_requiredStarsText, std::to_string(m_epDef->StarsRequired));
    SetText(m_priceText, std::to_string(m_unlockPrice));
}

void RacingEpisodePage::SetContentLocked() {
    quill::SetActive(m_levelContent, false);
    quill::SetActive(m_unlockableContent, false);
    quill::SetActive(m_lockedContent, false);
    // While the previous episode is still locked this one cannot be bought and shows the plain
    // locked look; otherwise the unlock offer appears.
    if (m_epDef && EpisodeDefinitions::IsPreviousRacingEpisodeLocked(*m_epDef))
        quill::SetActive(m_lockedContent, true);
    else quill::SetActive(m_unlockableContent, true);
}

void RacingEpisodePage::SetContentUnlocked() {
    quill::SetActive(m_levelContent, true);
    quill::SetActive(m_unlockableContent, false);
    quill::SetActive(m_lockedContent, false);
}

void RacingEpisodePage::UnlockViaSC() {
    if (!m_epDef) return;
    if (!ResourceManager::HasEnoughSC(m_unlockPrice)) {
        // Too few cubes: the store opens and the episode stays locked, with nothing saved or
        // deducted.
        if (CurrencyStorePage* store = CurrencyStorePage::Get()) store->OpenStore();
        return;
    }
    SaveData::SaveEpisodeLocked(*m_epDef, false);
    // Refreshes the other pages too, since the page after this one may now change from the locked
    // look to the unlock offer.
    if (RacingMenu* menu = m_racingMenu.Get()) menu->CheckLocks();
    // Still the amount checked above: a page that reads as unlocked skips SetRequiredStars in
    // ReInitialize, so the refresh leaves its m_unlockPrice alone.
    ResourceManager::DeductSC(m_unlockPrice);
    if (AudioManager* audio = AudioManager::Instance.Get(); audio && m_unlockWithSCAudio.IsValid())
        audio->PlaySFX(m_unlockWithSCAudio);
}

void RacingEpisodePage::Play() {
    const LevelDefinition* level = m_currentLevelDef;
    if (!level) return;
    // Set before the load is requested, so the level is already known when its scene comes up.
    GameManager::CurrentLevel = level;
    SceneController::LoadSceneWithLoadingScreen(level->Scene);
}

}  // namespace game
