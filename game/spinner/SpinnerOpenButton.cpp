/*
 * Requests an interstitial and opens the wheel page in the same call, without waiting for the ad;
 * the badge is switched from outside and only read back here.
 */
#include "game/spinner/SpinnerOpenButton.h"

#include "engine/content/TypeRegistry.h"
#include "game/services/AdManager.h"
#include "game/spinner/SpinnerPage.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<SpinnerOpenButton>("SpinnerOpenButton", [](auto& t) {
    t.Field("m_freeSpinNotification", &SpinnerOpenButton::m_freeSpinNotification);
    t.Operation("OpenSpinnerPage", &SpinnerOpenButton::OpenSpinnerPage);
});
}  // namespace

void SpinnerOpenButton::OpenSpinnerPage() {
    AdManager::ShowInterstitial("1", "打开转盘界面-------------");
    if (SpinnerPage* page = SpinnerPage::Get()) page->Open();
}

void SpinnerOpenButton::SetNotificationEnabled(bool enabled) { quill::SetActive(m_freeSpinNotification, enabled); }

bool SpinnerOpenButton::NotificationShown() const {
    const quill::GameObject* badge = m_freeSpinNotification.Get();
    // Reads the badge's own flag, so it counts as shown even under a hidden parent.
    return badge && badge->ActiveSelf();
}

}  // namespace game
