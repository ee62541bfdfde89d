/*
 * Stops and restarts the level's time around the pause page and plays the page in and out. Open
 * and Resume are a pair sharing the hiding routine and the suspended hit targets, so that either
 * can interrupt or follow the other while the closing clip runs. Restart and GoToMenus skip the
 * closing clip and hand over to IngameUIManager, after clearing the pause flag and the time scale.
 */
#include "game/ingame_ui/PausePage.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Time.h"
#include "game/core/GameManager.h"
#include "game/ingame_ui/IngameUIManager.h"
#include "game/ingame_ui/OverlayAnimation.h"
#include "game/progress/LevelData.h"
#include "game/services/AdManager.h"
#include "game/ingame_ui/PageHelpers.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<PausePage>("PausePage", [](auto& t) {
    t.Field("m_content", &PausePage::m_content);
    t.Field("m_regularContent", &PausePage::m_regularContent);
    t.Field("m_challengeContent", &PausePage::m_challengeContent);
    t.Field("m_animator", &PausePage::m_animator);
    t.Field("m_appearAnimation", &PausePage::m_appearAnimation);
    t.Field("m_disappearAnimation", &PausePage::m_disappearAnimation);
    t.Operation("Open", &PausePage::Open);
    t.Operation("Resume", &PausePage::Resume);
    t.Operation("Restart", &PausePage::Restart);
    t.Operation("GoToMenus", &PausePage::GoToMenus);
    t.Operation("CheckAdRequirement", &PausePage::CheckAdRequirement);
});
}  // namespace

void PausePage::SetObjectsInArray(const std::vector<quill::Ref<quill::GameObject>>& objects, bool active) {
    quill::SetActive(objects, active);
}

void PausePage::Open() {
    // Pausing again while the page leaves keeps it: its hiding stops and it grows in again.
    StopRoutine(m_hiding);
    // Without this, a page reopened during its exit would show again with buttons that ignore
    // taps.
    m_leaving.End();
    quill::SetActive(m_content, true);
    GameManager::Paused = true;
    SetObjectsInArray(m_regularContent, true);
    quill::Time::SetTimeScale(0.0);
    PlayOverlayClip(m_animator.Get(), m_appearAnimation);
}

void PausePage::Resume() {
    GameManager::Paused = false;
    const LevelData* data = LevelData::Instance.Get();
    // A level may run at its own speed: with a TimeScale of 0.8 play continues at 0.8, and without
    // level data at 1.
    quill::Time::SetTimeScale(data ? data->TimeScale : 1.0);
    // The page is already leaving; going on would restart the closing clip and start a second
    // hiding routine.
    if (m_hiding.IsRunning()) return;
    // An inactive page or a clip that cannot play takes the else branch, which hides the content
    // at once instead of waiting for an animation.
    if (GetGameObject().ActiveInHierarchy() && PlayOverlayClip(m_animator.Get(), m_disappearAnimation)) {
        m_hiding = StartRoutine(HideOverlayWhenStopped(m_animator, m_content));
        m_leaving.Begin(m_content.Get());
    } else
        quill::SetActive(m_content, false);
}

void PausePage::Restart() {
    // The flag is static and the time scale is global, so neither goes away with this page; both
    // are reset before the level is restarted.
    GameManager::Paused = false;
    quill::Time::SetTimeScale(1.0);
    IngameUIManager::RestartLevel();
}

void PausePage::GoToMenus() {
    AdManager::ShowInterstitial("1", "返回主界面-------------");
    GameManager::Paused = false;
    quill::Time::SetTimeScale(1.0);
    IngameUIManager::LeaveToMenus();
}

void PausePage::CheckAdRequirement() { IngameUIManager::ApplyAdRequirement(); }

}  // namespace game
