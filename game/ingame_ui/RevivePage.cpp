#include "game/ingame_ui/RevivePage.h"

#include <algorithm>
#include <string>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/audio/AudioManager.h"
#include "game/core/Constants.h"
#include "game/core/GameManager.h"
#include "game/ingame_ui/IngameUIManager.h"
#include "game/ingame_ui/ObjectWithStates.h"
#include "game/progress/ResourceManager.h"
#include "game/services/AdManager.h"
#include "game/ingame_ui/PageHelpers.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<RevivePage>("RevivePage", [](auto& t) {
    Popup::RegisterFields(t);
    t.Field("m_timer", &RevivePage::m_timer);
    t.Field("m_revivePriceTexts", &RevivePage::m_revivePriceTexts);
    t.Field("m_audioOnAppear", &RevivePage::m_audioOnAppear);
    t.Field("m_audioOnDisappear", &RevivePage::m_audioOnDisappear);
    t.Field("m_tickTockAudio", &RevivePage::m_tickTockAudio);
    t.Field("m_adButton", &RevivePage::m_adButton);
    t.Field("m_scButton", &RevivePage::m_scButton);
    t.Operation("ReviveWithAd", &RevivePage::ReviveWithAd);
    t.Operation("ReviveWithSC", &RevivePage::ReviveWithSC);
    t.Operation("SkipRevive", &RevivePage::SkipRevive);
});

// Both looks of an offer button and whether its button takes taps follow `ready`.
void SetOfferReady(ObjectWithStates* offer, bool ready) {
    if (!offer) return;
    offer->SetReadiness(ready);
    if (quill::Button* button = offer->GetGameObject().GetComponent<quill::Button>()) button->interactable = ready;
}
}  // namespace

int RevivePage::PriceForTry(int tryCount) {
    const int index = std::clamp(tryCount - 1, 0, static_cast<int>(Constants::ReviveSCPrices.size()) - 1);
    return Constants::ReviveSCPrices[static_cast<size_t>(index)];
}

void RevivePage::OnEnable() { RegisterAdHandlers(); }

void RevivePage::OnDisable() { AdManager::RemoveCallbacks(); }

void RevivePage::RegisterAdHandlers() {
    quill::Ref<RevivePage> self(this);
    AdManager::SetCallbacks(
        [self] {
            if (RevivePage* page = self.Get()) page->DoRevive();
        },
        [self] {
            if (RevivePage* page = self.Get()) page->OnAdFailed();
        });
}

void RevivePage::Open() {
    const GameManager* manager = GameManager::Instance.Get();
    m_revivePrice = PriceForTry(manager ? manager->TryCount : 1);
    for (const quill::Ref<quill::Text>& t : m_revivePriceTexts)
        if (quill::Text* text = t.Get()) text->SetText(std::to_string(m_revivePrice));

    m_revived = false;
    m_isOpen = true;
    quill::Time::SetTimeScale(1.0);
    Popup::Open();
    StopCountdown();
    if (GetGameObject().ActiveInHierarchy()) m_timerSequence = StartRoutine(Countdown());

    PlayPageAudio(m_audioOnAppear);
    if (m_tickTockAudio.IsValid())
        if (AudioManager* audio = AudioManager::Instance.Get()) m_tickTockSource = audio->PlaySFX(m_tickTockAudio, true);

    // Readiness follows the state at every offer: cubes collected since the last death can pay for this one.
    SetOfferReady(m_scButton.Get(), ResourceManager::HasEnoughSC(m_revivePrice));
    SetOfferReady(m_adButton.Get(), AdManager::IsPlacementReady(AdPlacement::Revive));
    m_buttonPressed = false;
}

quill::Routine RevivePage::Countdown() {
    static const quill::KeyCode kCloseKey = quill::KeyCode::Of("S");
    float t = 0.0f;
    while (m_isOpen) {
        // Developer shortcut: S closes the offer at once.
        if (t > 1.0f || quill::Input::KeyWentDown(kCloseKey)) {
            Close();
            co_return;
        }
        if (quill::Slider* slider = m_timer.Get()) slider->SetValue(1.0f - t);
        t += static_cast<float>(quill::Time::DeltaTime()) / Constants::ReviveTime;
        co_await quill::NextFrame{};
    }
}

void RevivePage::ReviveWithAd() {
    if (m_buttonPressed || !m_isOpen) return;
    m_buttonPressed = true;
    // The countdown keeps running while the video plays: it is the way out when no answer comes.
    RegisterAdHandlers();
    AdManager::ShowRewardedAd(AdPlacement::Revive);
}

void RevivePage::ReviveWithSC() {
    if (m_buttonPressed || !m_isOpen) return;
    m_buttonPressed = true;
    // Only a pending revive is paid for: once the level has ended, Revive would do nothing with the cubes.
    if (GameManager::CurrentState() != GameState::WaitingForRevive) return;
    if (!ResourceManager::HasEnoughSC(m_revivePrice)) return;
    ResourceManager::DeductSC(m_revivePrice);
    DoRevive();
}

void RevivePage::DoRevive() {
    if (!m_isOpen) return;  // a late video answer after the offer closed
    m_revived = true;
    Close();
    if (GameManager* manager = GameManager::Instance.Get()) manager->Revive();
    StopCountdown();
}

void RevivePage::SkipRevive() {
    if (m_buttonPressed || !m_isOpen) return;
    m_buttonPressed = true;
    StopCountdown();
    Close();
}

void RevivePage::OnAdFailed() {
    // A video that ended without its reward leaves the offer as it was: the other buttons work again.
    if (m_isOpen && !m_revived) m_buttonPressed = false;
}

void RevivePage::CloseOffer() {
    m_isOpen = false;
    Popup::Close();
    PlayPageAudio(m_audioOnDisappear);
    if (quill::AudioSource* tick = m_tickTockSource.Get()) tick->Stop();
    m_tickTockSource = nullptr;
}

void RevivePage::Close() {
    if (!m_isOpen) return;
    CloseOffer();
    if (m_revived) return;
    AdManager::RemoveCallbacks();
    if (IngameUIManager* ui = IngameUIManager::Get()) ui->EndFailedLevel();
}

void RevivePage::Withdraw() {
    if (!m_isOpen) return;
    StopCountdown();
    CloseOffer();
    AdManager::RemoveCallbacks();
}

}  // namespace game
