/*
 * Opens and closes the racing menu, pages through its episodes and refreshes their locks.
 * OnRegistered collects the episode pages and the pager below the menu, which the other methods
 * rely on. While enabled, the menu can be opened through a MenuSeams hook and listens to the
 * pager's drags: the arrows vanish when a drag starts and return, matched to the current page,
 * shortly after it ends. Open uses the same hide and delayed update.
 */
#include "game/racing/RacingMenu.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/core/DelayAction.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuSeams.h"
#include "game/racing/RacingEpisodePage.h"
#include "game/services/AdManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<RacingMenu>("RacingMenu", [](auto& t) {
    t.Field("m_dontDestroyOnLoad", &RacingMenu::m_dontDestroyOnLoad);
    t.Field("m_camera", &RacingMenu::m_camera);
    t.Field("m_content", &RacingMenu::m_content);
    t.Field("m_arrowLeft", &RacingMenu::m_arrowLeft);
    t.Field("m_arrowRight", &RacingMenu::m_arrowRight);
    t.Operation("Open", &RacingMenu::Open);
    t.Operation("Close", &RacingMenu::Close);
    t.Operation("NextPage", &RacingMenu::NextPage);
    t.Operation("PreviousPage", &RacingMenu::PreviousPage);
    t.Operation("CheckLocks", &RacingMenu::CheckLocks);
    t.Operation("HideArrows", &RacingMenu::HideArrows);
    t.Operation("UpdateArrows", &RacingMenu::UpdateArrows);
    t.Operation("DelayedUpdateArrows", &RacingMenu::DelayedUpdateArrows);
});

void SetCameraEnabled(const quill::Ref<quill::Camera>& camera, bool enabled) {
    if (quill::Camera* c = camera.Get()) c->SetEnabled(enabled);
}
}  // namespace

void RacingMenu::OnRegistered() {
    for (RacingEpisodePage* page : GetGameObject().GetComponentsInChildren<RacingEpisodePage>(true))
        m_epPages.emplace_back(page);
    // A pager that is already set is kept; the search only fills a gap. If none is found, paging
    // does nothing and both arrows stay hidden.
    if (!ScrollSnap) ScrollSnap = GetGameObject().GetComponentInChildren<quill::ScrollSnapPager>(true);
    if (!ScrollSnap) quill::Log::Error("Couldn't find ScrollSnapPager below " + GetGameObject().Path() + "!");
}

void RacingMenu::OnEnable() {
    // A second instance of this singleton must not take over the hook or react to the pager.
    if (IsDuplicate()) return;
    // Bound while enabled, so the title page's first frame already offers the racing button.
    m_openHook = MenuSeams::OpenRacingMenuPage.Bind(this, &RacingMenu::Open);
    if (quill::ScrollSnapPager* pager = ScrollSnap.Get()) {
        m_dragStarted = pager->OnDragStarted.Subscribe(this, &RacingMenu::HideArrows);
        m_dragFinished = pager->OnDragFinished.Subscribe(this, &RacingMenu::DelayedUpdateArrows);
    }
}

void RacingMenu::OnDisable() {
    m_openHook.Disconnect();
    m_dragStarted.Disconnect();
    m_dragFinished.Disconnect();
}

void RacingMenu::Open() {
    AdManager::ShowInterstitial("1", "打开赛车游戏关卡界面-------------");
    if (MainMenu* menu = MainMenu::Instance.Get()) menu->OpenRacingMenu();
    SetCameraEnabled(m_camera, true);
    if (quill::GameObject* content = m_content.Get()) {
        content->SetActive(true);
        // Resets any scale left on the content, so the menu opens at full size.
        content->GetTransform().SetLocalScale(quill::Vec3(1.0f));
    }
    // The arrows stay hidden until the delayed update has read the pager's page.
    HideArrows();
    DelayedUpdateArrows();
}

void RacingMenu::Close() {
    if (MainMenu* menu = MainMenu::Instance.Get()) menu->CloseRacingMenu();
    SetCameraEnabled(m_camera, false);
    quill::SetActive(m_content, false);
}

// Counts as open only if the content and everything above it is active, so a hidden parent also
// makes this false.
bool RacingMenu::IsOpen() const {
    const quill::GameObject* content = m_content.Get();
    return content && content->ActiveInHierarchy();
}

void RacingMenu::NextPage() {
    if (quill::ScrollSnapPager* pager = ScrollSnap.Get()) pager->NextPage();
}

void RacingMenu::PreviousPage() {
    if (quill::ScrollSnapPager* pager = ScrollSnap.Get()) pager->PreviousPage();
}

// Runs every page's ReInitialize, not just that of the episode that changed, because a page's look
// also depends on whether the episode before it is locked.
void RacingMenu::CheckLocks() {
    for (const quill::Ref<RacingEpisodePage>& p : m_epPages)
        if (RacingEpisodePage* page = p.Get()) page->ReInitialize();
}

// Uses the level selection's own rule, so both menus agree on what is locked.
bool RacingMenu::IsEpisodeLocked(const EpisodeDefinition& ep) { return LevelSelection::IsEpisodeLocked(ep); }

void RacingMenu::HideArrows() {
    quill::SetActive(m_arrowLeft, false);
    quill::SetActive(m_arrowRight, false);
}

void RacingMenu::DelayedUpdateArrows() {
    // Drops an update still waiting, so several calls in a row end in one update, timed from the
    // last call.
    StopRoutine(m_changePageRoutine);
    // An inactive menu starts no routine; its arrows stay as they are until the next call, such as
    // the one in Open.
    if (!GetGameObject().ActiveInHierarchy()) return;
    m_changePageRoutine = StartRoutine(DelayAction([this] { UpdateArrows(); }, kArrowsDelay));
}

void RacingMenu::UpdateArrows() {
    const quill::ScrollSnapPager* pager = ScrollSnap.Get();
    const int current = pager ? pager->CurrentPage() : 0;
    const int count = pager ? pager->PageCount() : 0;
    // With 3 pages, page 0 shows only the right arrow, page 1 both and page 2 only the left.
    // Without a pager the test is 0 < -1, so neither shows.
    quill::SetActive(m_arrowRight, current < count - 1);
    quill::SetActive(m_arrowLeft, current > 0);
}

}  // namespace game
