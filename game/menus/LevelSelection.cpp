/*
 * Drives the map's paging and keeps the arrows, the racing button, the idle animations and the
 * saved page in step with the pager. Changes of page pass through HideArrows and then, after a
 * delay, UpdateArrows, which works everything out again from the pager's current page. On the
 * first frame a start sequence collects the episode pages, returns to the saved page and, after a
 * completed level, moves on to the next level and starts its unlock animation. The static
 * InPrewarm flag holds back arrow and save updates while a level's detail view is open.
 */
#include "game/menus/LevelSelection.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "game/core/DelayAction.h"
#include "game/core/GameManager.h"
#include "game/menus/EpisodePage.h"
#include "game/menus/LevelButton.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainPage.h"
#include "game/progress/EpisodeDefinition.h"
#include "game/progress/LevelDefinition.h"
#include "game/progress/SaveData.h"
#include "game/services/AdsManagerInfo.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<LevelSelection>("LevelSelection", [](auto& t) {
    t.Field("m_arrowLeft", &LevelSelection::m_arrowLeft);
    t.Field("m_arrowRight", &LevelSelection::m_arrowRight);
    t.Field("m_levelUnlockAudio", &LevelSelection::m_levelUnlockAudio);
    t.Field("m_mainPage", &LevelSelection::m_mainPage);
    t.Operation("NextPage", &LevelSelection::NextPage);
    t.Operation("PreviousPage", &LevelSelection::PreviousPage);
    t.Operation("CheckLocks", &LevelSelection::CheckLocks);
    t.Operation("HideArrows", &LevelSelection::HideArrows);
    t.Operation("UpdateArrows", &LevelSelection::UpdateArrows);
    t.Operation("DelayedUpdateArrows", &LevelSelection::DelayedUpdateArrows);
    t.Operation("SaveCurrentEpisode", &LevelSelection::SaveCurrentEpisode);
    t.Operation("SetScrollRectEnabled", &LevelSelection::SetScrollRectEnabled);
    t.Operation("CLICK_YINSIBTUTTON", &LevelSelection::CLICK_YINSIBTUTTON);
});

}  // namespace

void LevelSelection::OnCreate() {
    // The flag is static and outlives the map object, so a new map must clear it or its arrows
    // would stay hidden.
    InPrewarm = false;
    ScrollSnap = GetGameObject().GetComponent<quill::ScrollSnapPager>();
    if (!ScrollSnap) quill::Log::Error("Couldn't find ScrollSnapPager on " + GetGameObject().Path() + "!");
}

// Needs the pager found in OnCreate. Each connection made here is dropped in OnDisable, so a
// disabled map gets no calls and enabling it again does not leave doubled handlers.
void LevelSelection::OnEnable() {
    if (quill::ScrollSnapPager* pager = ScrollSnap.Get()) {
        m_dragStarted = pager->OnDragStarted.Subscribe(this, &LevelSelection::HideArrows);
        m_dragFinished = pager->OnDragFinished.Subscribe(this, &LevelSelection::DelayedUpdateArrows);
    }
    m_hideArrowsHook = MenuHooks::HideLevelSelectionArrows.Bind(this, &LevelSelection::HideArrows);
    m_updateArrowsHook = MenuHooks::UpdateLevelSelectionArrows.Bind(this, &LevelSelection::UpdateArrows);
}

void LevelSelection::OnDisable() {
    m_dragStarted.Disconnect();
    m_dragFinished.Disconnect();
    m_hideArrowsHook.Disconnect();
    m_updateArrowsHook.Disconnect();
}

void LevelSelection::OnFirstFrame() {
    m_startRoutine.Restart(*this, StartSequence());
}

void LevelSelection::CollectEpisodePages() {
    m_epPages.clear();
    for (EpisodePage* page : GetGameObject().GetComponentsInChildren<EpisodePage>(true)) m_epPages.emplace_back(page);
}

quill::Routine LevelSelection::StartSequence() {
    CollectEpisodePages();
    // Episode pages find their level buttons on their own first frame, and the search further down
    // reads those lists, so it has to come after this wait.
    co_await quill::NextFrame{};
    co_await quill::NextFrame{};

    if (quill::ScrollSnapPager* pager = ScrollSnap.Get()) pager->GoToPage(SaveData::GetLastSelectedEpisode(), false);
    UpdateArrows();

    const LevelDefinition* current = GameManager::CurrentLevel;
    // No current level means the map was not reached from a level, so showing the saved page is
    // all there is to do.
    if (!current || ReturningWithoutCompletion) co_return;
    co_await quill::Seconds{kNextLevelSearchDelay};
    // After the last level there is no next one: nothing to scroll to or unlock.
    if (!MainMenu::NextLevel) co_return;

    LevelButton* next = FindNextLevelButton();
    // A button that was not found also counts as being in another episode, so the map still moves
    // one page on; the null check for the unlock comes only afterwards.
    if (!IsLevelInSameEpisodeAsCurrentLevel(next)) {
        StartRoutine(DelayAction([this] { if (quill::ScrollSnapPager* p = ScrollSnap.Get()) p->NextPage(); },
                                 kNextPageDelay));
        // Both delays count from the same moment: the page moves at 0.5 s and the arrows are
        // worked out at 0.75 s, a quarter of a second into the move.
        StartRoutine(DelayAction([this] { UpdateArrows(); }, kNextPageArrowsDelay));
    }
    if (!next || NextLevelWasUnlockedAlready) co_return;
    const LevelDefinition* level = next->LevelDefinition;
    // A new level in an episode that is still locked gets no unlock animation.
    if (!level || !level->Episode || SaveData::GetEpisodeSaveData(*level->Episode).Locked) co_return;
    next->StartUnlockSequence();
}

// More than a query: reaching the requirement also writes the unlocked state to the save data.
// With 20 stars required, 20 are enough. Below that the saved flag decides, so an episode already
// saved as unlocked stays open however few stars there are.
bool LevelSelection::IsEpisodeLocked(const EpisodeDefinition& ep) {
    const bool locked = SaveData::GetEpisodeSaveData(ep).Locked;
    if (SaveData::GetStarCount() >= ep.StarsRequired) {
        SaveData::SaveEpisodeLocked(ep, false);
        return false;
    }
    return locked;
}

// Needs MainMenu::NextLevel to be set, because a null one would match the first button that has no
// level. StartSequence checks this before calling.
LevelButton* LevelSelection::FindNextLevelButton() const {
    for (const quill::Ref<EpisodePage>& p : m_epPages)
        if (const EpisodePage* page = p.Get())
            for (const quill::Ref<LevelButton>& b : page->LevelButtons)
                if (LevelButton* button = b.Get(); button && button->LevelDefinition == MainMenu::NextLevel)
                    return button;
    quill::Log::Warning("Didn't find NextLevelButton!");
    return nullptr;
}

bool LevelSelection::IsLevelInSameEpisodeAsCurrentLevel(const LevelButton* button) const {
    const LevelDefinition* current = GameManager::CurrentLevel;
    if (!button || !button->LevelDefinition || !current) return false;
    return button->LevelDefinition->Episode == current->Episode;
}

void LevelSelection::CheckLocks() {
    for (const quill::Ref<EpisodePage>& p : m_epPages)
        if (EpisodePage* page = p.Get()) page->ReInitialize();
}

int LevelSelection::CurrentPage() const {
    const quill::ScrollSnapPager* pager = ScrollSnap.Get();
    return pager ? pager->CurrentPage() : 0;
}

void LevelSelection::NextPage() {
    if (InPrewarm) return;
    if (quill::ScrollSnapPager* pager = ScrollSnap.Get()) pager->NextPage();
    HideArrows();
    DelayedUpdateArrows();
}

void LevelSelection::PreviousPage() {
    if (quill::ScrollSnapPager* pager = ScrollSnap.Get()) pager->PreviousPage();
    HideArrows();
    DelayedUpdateArrows();
}

// With a detail view open, only the arrows are hidden and the idle animations are left as they
// are.
void LevelSelection::HideArrows() {
    quill::SetActive(m_arrowLeft, false);
    quill::SetActive(m_arrowRight, false);
    if (InPrewarm) return;
    for (const quill::Ref<EpisodePage>& p : m_epPages)
        if (EpisodePage* page = p.Get()) page->SetIdleAnimation(false);
}

void LevelSelection::DelayedUpdateArrows() {
    // Dropping the pending update makes the last call win: calls at 0 s and 0.2 s give a single
    // update at 0.5 s.
    StopRoutine(m_changePageRoutine);
    if (!GetGameObject().ActiveInHierarchy()) return;
    m_changePageRoutine = StartRoutine(DelayAction([this] { UpdateArrows(); }, kArrowsDelay));
}

void LevelSelection::UpdateArrows() {
    const int current = CurrentPage();
    if (!InPrewarm) {
        const quill::ScrollSnapPager* pager = ScrollSnap.Get();
        // Pages count from 0, so with 6 pages the last is 5 and the right arrow disappears there.
        const int last = pager ? pager->PageCount() - 1 : 0;
        quill::SetActive(m_arrowLeft, true);
        quill::SetActive(m_arrowRight, current != last);
        MainPage* mainPage = m_mainPage.Get();
        // Page 0 is the title page, where both arrows and the racing button are hidden. This has
        // to follow the general arrow rule above, which has just switched the left arrow on.
        if (current == 0) {
            if (mainPage) mainPage->SetRacingButton(false);
            quill::SetActive(m_arrowLeft, false);
            quill::SetActive(m_arrowRight, false);
        } else if (mainPage) {
            mainPage->SetRacingButton(true);
        }
        SaveData::SaveLastSelectedEpisode(current);
        quill::Trace::Emit("map", {{"page", current},
                                   {"arrowLeft", m_arrowLeft && m_arrowLeft->ActiveSelf()},
                                   {"arrowRight", m_arrowRight && m_arrowRight->ActiveSelf()}});
    }
    // Pager page 0 has no episode, so entry i of m_epPages sits on pager page i + 1: on page 3
    // only entry 2 is animated. On the title page no entry matches and all of them stop.
    for (size_t i = 0; i < m_epPages.size(); ++i)
        if (EpisodePage* page = m_epPages[i].Get()) page->SetIdleAnimation(current == static_cast<int>(i) + 1);
}

void LevelSelection::SaveCurrentEpisode() { SaveData::SaveLastSelectedEpisode(CurrentPage()); }

// Enabling does not simply show both arrows but works them out for the current page; with a detail
// view open they stay as they were.
void LevelSelection::SetScrollRectEnabled(bool enabled) {
    if (quill::ScrollSnapPager* pager = ScrollSnap.Get()) pager->SetEnabled(enabled);
    if (enabled) UpdateArrows();
    else HideArrows();
}

void LevelSelection::CLICK_YINSIBTUTTON() {
    if (AdsManagerInfo* bridge = AdsManagerInfo::Instance.Get()) bridge->Click_Yinsi([] {});
}

}  // namespace game
